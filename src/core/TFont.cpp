#include "TFont.h"

QFont TFont::ToQFont() const {
    QFont font(Name);
    // A point size is drawn at 96 pixels per inch, as on the desktop the calendar is made for.
    font.setPixelSize(qMax(1, (Size * 96 + 36) / 72));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    return font;
}
