#pragma once
// A font as the calendar settings describe it: face, size in points, colour, style flags and the
// Windows character-set number the font was chosen for.

#include "core/types/TColor.h"
#include <QFont>
#include <QString>
#include <cstdint>

struct TFont {
    QString Name;
    int Size = 10;
    TColor Color = clBlack;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    uint8_t Charset = 1; // DEFAULT_CHARSET

    // The height in pixels the size stands for at 96 pixels per inch (0 or less for sizes that are not
    // above 0), computed wide enough for any size.
    qint64 PixelSize() const;
    // The largest pixel size fonts are made at; larger ones are made at this size.
    static constexpr int kMaxPixelSize = 0xFFFF;
    // The QFont to draw with; the colour is drawn separately (TColorToQColor).
    QFont ToQFont() const;
    bool operator==(const TFont&) const = default;
};
