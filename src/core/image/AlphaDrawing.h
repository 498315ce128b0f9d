#pragma once
// Drawing a bitmap at a constant opacity.

class QImage;
class QPainter;

// Draws the bitmap at its own size with its top-left corner at (x, y) at a constant opacity
// (percent 0..100; the bitmap's own alpha is ignored). Parts outside the canvas are clipped. False
// when the canvas cannot be drawn on.
bool DrawBitmapAlpha(QPainter& canvas, int x, int y, const QImage& bitmap, float percent);
