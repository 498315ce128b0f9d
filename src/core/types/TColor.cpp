#include "core/types/TColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// The Windows system colour indexes a stored system colour may carry, mapped to the palette role
// that plays the same part here.
QColor SystemColor(int index) {
    QPalette palette = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
    switch (index) {
    case 1:
        return palette.color(QPalette::Window); // COLOR_BACKGROUND (desktop)
    case 2:
    case 9:
        return palette.color(QPalette::Highlight); // active caption, caption text
    case 5:
        return palette.color(QPalette::Base); // COLOR_WINDOW
    case 6:
        return palette.color(QPalette::Dark); // COLOR_WINDOWFRAME
    case 7:
        return palette.color(QPalette::WindowText); // COLOR_MENUTEXT
    case 8:
        return palette.color(QPalette::Text); // COLOR_WINDOWTEXT
    case 13:
        return palette.color(QPalette::Highlight); // COLOR_HIGHLIGHT
    case 14:
        return palette.color(QPalette::HighlightedText); // COLOR_HIGHLIGHTTEXT
    case 15:
        return palette.color(QPalette::Button); // COLOR_BTNFACE
    case 16:
        return palette.color(QPalette::Mid); // COLOR_BTNSHADOW
    case 17:
        return palette.color(QPalette::PlaceholderText); // COLOR_GRAYTEXT
    case 18:
        return palette.color(QPalette::ButtonText); // COLOR_BTNTEXT
    case 20:
        return palette.color(QPalette::Light); // COLOR_BTNHIGHLIGHT
    case 21:
        return palette.color(QPalette::Shadow); // COLOR_3DDKSHADOW
    case 22:
        return palette.color(QPalette::Midlight); // COLOR_3DLIGHT
    case 23:
        return palette.color(QPalette::ToolTipText); // COLOR_INFOTEXT
    case 24:
        return palette.color(QPalette::ToolTipBase); // COLOR_INFOBK
    default:
        return palette.color(QPalette::Window);
    }
}
} // namespace

QColor TColorToQColor(TColor color) {
    const uint32_t value = static_cast<uint32_t>(color);
    if (value & 0xFF000000u) return SystemColor(static_cast<int>(value & 0xFFu));
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TColor QColorToTColor(const QColor& color) {
    return RGBToTColor(color.red(), color.green(), color.blue());
}
