#pragma once
// A picture centred on a canvas of the background colour.

#include <QImage>
#include <QSize>

// A canvas of the given size filled with the colour, the 24-bit bitmap drawn on it at its own size
// with its top-left corner at half the size difference (truncated toward zero; a larger bitmap is cut
// on both sides): the same pixels as DrawBitmapAlpha at 100 % onto the filled canvas, each byte
// written once, and the resolution of a new bitmap. A 24-bit bitmap of exactly the canvas's size
// covers it all and is returned itself. Raises EConvertError when the canvas cannot be made.
QImage CenterOnBackground(QImage bitmap, QSize size, QRgb colour);
