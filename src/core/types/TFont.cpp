#include "core/types/TFont.h"

#include <algorithm>

qint64 TFont::PixelSize() const {
    // A point size is drawn at 96 pixels per inch, as on the desktop the calendar is made for.
    return (qint64(Size) * 96 + 36) / 72;
}

QFont TFont::ToQFont() const {
    QFont font(Name);
    // Qt makes no font above its largest pixel size.
    font.setPixelSize(static_cast<int>(std::clamp<qint64>(PixelSize(), 1, kMaxPixelSize)));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}
