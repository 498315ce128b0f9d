#include "platform/Taskbar.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
constexpr int kNoTaskbarHeight = 30;
}

bool TaskbarAutoHide() {
    // A panel that hides itself reserves no space, so there is nothing to ask for on X11.
    return false;
}

int TaskbarHeight() {
    if (TaskbarAutoHide()) return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return kNoTaskbarHeight;
    const QRect all = screen->geometry();
    const QRect free = screen->availableGeometry();
    // No panel reserves any space: the same stand-in as a system without a taskbar.
    if (free == all) return kNoTaskbarHeight;
    // Only the space kept free at the bottom counts; a panel at another edge takes none of it.
    const int gap = (all.y() + all.height()) - (free.y() + free.height());
    return qRound(qMax(0, gap) * screen->devicePixelRatio());
}

} // namespace platform
