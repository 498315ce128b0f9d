#include "core/ScreenSize.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QSize fixedSize;
}

QSize ScreenSize() {
    if (fixedSize.isValid()) return fixedSize;
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen) return QSize(0, 0);
    // Wallpapers are composed pixel for pixel: logical sizes would be too small on a scaled screen.
    const QSizeF physical = QSizeF(screen->geometry().size()) * screen->devicePixelRatio();
    return QSize(qRound(physical.width()), qRound(physical.height()));
}

void SetScreenSize(const QSize& size) {
    fixedSize = size;
}
