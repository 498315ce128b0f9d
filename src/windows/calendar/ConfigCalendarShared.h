#pragma once
// What the calendar settings window's files share: the screen in the window's units, the file test
// of its picture fields and the face a face list stands for.

#include "core/ScreenSize.h"

#include <QComboBox>
#include <QFileInfo>
#include <QSize>
#include <QString>
#include <QWidget>

namespace calendar_settings {

// The screen in the window's own units (Qt scales windows on high-density screens).
inline QSize LogicalScreen(const QWidget* window) {
    const QSize screen = ScreenSize();
    const qreal ratio = window->devicePixelRatioF() > 0 ? window->devicePixelRatioF() : 1.0;
    return QSize(qRound(screen.width() / ratio), qRound(screen.height() / ratio));
}
inline bool IsFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}
// The face a theme names that is not installed, kept by the face list that shows another one in its
// place: saving writes the theme's own face, not the one that only stood in for it.
inline constexpr char kThemeFace[] = "ThemeFace";
// The face a face list stands for.
inline QString FaceName(const QComboBox* faces) {
    const QString themeFace = faces->property(kThemeFace).toString();
    return themeFace.isEmpty() ? faces->currentText() : themeFace;
}

} // namespace calendar_settings
