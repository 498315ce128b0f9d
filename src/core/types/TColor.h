#pragma once
// Colours as the settings store them: 0x00BBGGRR for an RGB colour (red in the low byte); system
// colours have the high byte set (0x80000000 | index) and are stored as negative numbers.

#include <QColor>
#include <cstdint>

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);

QColor TColorToQColor(TColor color);
TColor QColorToTColor(const QColor& color);
inline TColor RGBToTColor(int r, int g, int b) {
    return (b << 16) | (g << 8) | r;
}
