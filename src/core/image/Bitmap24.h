#pragma once
// The 24-bit bitmap the image code works on, and a view of its rows.
//
// A "24-bit bitmap" is a QImage of format QImage::Format_BGR888: three bytes per pixel in the order
// blue, green, red. Pictures are converted to it right after decoding; every other format is left
// alone by the resampler.

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

using TBitmap = QImage;

// The format the image code works on.
inline constexpr QImage::Format kBitmap24Format = QImage::Format_BGR888;

inline bool IsBitmap24(const QImage& bitmap) {
    return !bitmap.isNull() && bitmap.format() == kBitmap24Format;
}

// A view of the pixel rows of one 24-bit bitmap. It does not own the bitmap and is valid only while
// the bitmap is neither resized, detached nor freed.
class TBmpData24 {
public:
    // Rows of a bitmap that will be written (the bitmap is detached first).
    explicit TBmpData24(QImage& bitmap);
    // Rows of a bitmap that is only read; the view must then only be read through.
    explicit TBmpData24(const QImage& bitmap);
    // An empty view, for rows kept elsewhere.
    TBmpData24() = default;

    // The first (blue) byte of pixel (x, y); no bounds test.
    uint8_t* Pixel(int x, int y) const {
        return Rows[static_cast<size_t>(y)] + 3 * static_cast<ptrdiff_t>(x);
    }

    std::vector<uint8_t*> Rows;
    int Width = 0;
    int Height = 0;
};

// A copy of the picture with its size and pixel format.
QImage CloneBitmap(const QImage& graphic);
