#pragma once
// The pictures on the buttons of the preview windows and the exit window, drawn rather than stored so
// they stay sharp at any size and screen scale.

#include <QIcon>

enum class Glyph {
    Previous,     // an arrow to the left
    Next,         // an arrow to the right
    Random,       // a die
    SetWallpaper, // a framed picture with a tick
    Close,        // a cross
    Proceed,      // a tick in a circle
    Cancel,       // a cross in a circle
};

QIcon GlyphIcon(Glyph glyph, int size);

// The icon with a thin light rim around everything it draws, so that a dark picture stays visible on
// a dark surface (a dark skin's menu or button) as well as on a light one. Drawn at size and at twice
// that for high-density screens. Every picture of this file has the rim already.
QIcon WithHalo(const QIcon& icon, int size);

// The icon as it must be drawn on a surface of the given colour to be made out there: with its light rim
// (WithHalo) when its own strongest strokes stand out at least 3:1 from the surface; otherwise (a
// desktop's icon theme with pale grey pictures on a light menu, or dark ones on a dark menu) redrawn in
// the ink colour, its fainter strokes fainter, and without a rim, which would only outline a picture
// the surface swallows. Drawn at size and twice that.
QIcon Legible(const QIcon& icon, int size, const QColor& surface, const QColor& ink);

// A 3 x 2 grid with the cell of column (0..2) and row (0 upper, 1 lower) filled: where a button moves
// the preview's panel.
QIcon PlaceIcon(int column, int row, int size);
