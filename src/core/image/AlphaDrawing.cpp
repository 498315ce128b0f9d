/*
 * Draws a bitmap at one opacity on an active painter, leaving the painter's state as it was.
 */
#include "core/image/AlphaDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

bool DrawBitmapAlpha(QPainter& canvas, int x, int y, const QImage& bitmap, float percent) {
    if (!canvas.isActive()) return false;
    // Percent mapped to 0..255 and rounded to nearest: 50 % gives 127.5, hence 128.
    const int alpha = static_cast<int>(std::nearbyint(static_cast<long double>(percent) * 255 / 100));
    canvas.save();
    canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.setOpacity(std::clamp(alpha, 0, 255) / 255.0);
    // Converting to RGB32 drops the bitmap's own alpha.
    if (bitmap.hasAlphaChannel())
        canvas.drawImage(x, y, bitmap.convertToFormat(QImage::Format_RGB32));
    else
        canvas.drawImage(x, y, bitmap);
    canvas.restore();
    return true;
}
