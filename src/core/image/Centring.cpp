#include "core/image/Centring.h"

#include "core/Exceptions.h"
#include "core/image/Bitmap24.h"
#include "core/image/LargeBuffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

QImage CenterOnBackground(QImage bitmap, QSize size, QRgb colour) {
    if (bitmap.size() == size && IsBitmap24(bitmap)) {
        // Nothing of the background would show: the bitmap itself, with a new bitmap's resolution.
        const QImage fresh(1, 1, kBitmap24Format);
        if (bitmap.dotsPerMeterX() != fresh.dotsPerMeterX()) bitmap.setDotsPerMeterX(fresh.dotsPerMeterX());
        if (bitmap.dotsPerMeterY() != fresh.dotsPerMeterY()) bitmap.setDotsPerMeterY(fresh.dotsPerMeterY());
        return bitmap;
    }
    if (IsBitmap24(bitmap) && bitmap.width() == size.width() && bitmap.height() > size.height()) {
        // As wide as the canvas and higher: nothing of the background shows, and the canvas's rows are
        // the bitmap's middle rows. They are moved up where they are, so that a change holds one
        // screen-sized bitmap, not two; the canvas keeps the bitmap's pixels alive.
        const int cut = (bitmap.height() - size.height()) / 2;
        const qsizetype line = bitmap.bytesPerLine();
        auto* owner = new QImage(std::move(bitmap));
        uchar* const bits = owner->bits();
        for (int y = 0; y < size.height(); ++y)
            std::memmove(bits + y * line, bits + (y + cut) * line, static_cast<size_t>(line));
        QImage canvas(
            bits, size.width(), size.height(), line, kBitmap24Format,
            [](void* info) { delete static_cast<QImage*>(info); }, owner);
        const QImage fresh(1, 1, kBitmap24Format);
        canvas.setDotsPerMeterX(fresh.dotsPerMeterX());
        canvas.setDotsPerMeterY(fresh.dotsPerMeterY());
        return canvas;
    }
    QImage canvas = NewLargeBitmap(size.width(), size.height(), kBitmap24Format);
    if (canvas.isNull())
        throw EConvertError(
            QStringLiteral("Out of memory for a %1 x %2 bitmap").arg(size.width()).arg(size.height()));
    const QImage picture =
        IsBitmap24(bitmap) ? bitmap
                           : bitmap.convertToFormat(QImage::Format_RGB32).convertToFormat(kBitmap24Format);
    const int left = (size.width() - picture.width()) / 2;
    const int top = (size.height() - picture.height()) / 2;
    // The part of the canvas the picture covers, and where in the picture it starts.
    const int x0 = std::max(0, left), x1 = std::min(size.width(), left + picture.width());
    const int y0 = std::max(0, top), y1 = std::min(size.height(), top + picture.height());
    const uint8_t pixel[3] = {static_cast<uint8_t>(qBlue(colour)), static_cast<uint8_t>(qGreen(colour)),
                              static_cast<uint8_t>(qRed(colour))};
    // One row of background, copied wherever background shows.
    std::vector<uint8_t> background(static_cast<size_t>(size.width()) * 3);
    for (size_t i = 0; i < background.size(); ++i) background[i] = pixel[i % 3];
    const size_t rowBytes = background.size();
    for (int y = 0; y < size.height(); ++y) {
        uint8_t* row = canvas.scanLine(y);
        if (y < y0 || y >= y1 || x0 >= x1) {
            std::memcpy(row, background.data(), rowBytes);
            continue;
        }
        const size_t from = static_cast<size_t>(x0) * 3, to = static_cast<size_t>(x1) * 3;
        std::memcpy(row, background.data(), from);
        std::memcpy(row + from, picture.constScanLine(y - top) + static_cast<size_t>(x0 - left) * 3,
                    to - from);
        std::memcpy(row + to, background.data() + to, rowBytes - to);
    }
    return canvas;
}
