/*
 * Builds row-pointer views over bitmaps and makes deep copies of images.
 */
#include "core/image/Bitmap24.h"

#include <algorithm>

TBmpData24::TBmpData24(QImage& bitmap) : Width(bitmap.width()), Height(bitmap.height()) {
    Rows.resize(static_cast<size_t>(std::max(0, Height)));
    // scanLine on the non-const image detaches it, so the pointers are writable and shared with no
    // other copy.
    for (int y = 0; y < Height; ++y) Rows[y] = bitmap.scanLine(y);
}

TBmpData24::TBmpData24(const QImage& bitmap) : Width(bitmap.width()), Height(bitmap.height()) {
    Rows.resize(static_cast<size_t>(std::max(0, Height)));
    for (int y = 0; y < Height; ++y) Rows[y] = const_cast<uint8_t*>(bitmap.constScanLine(y));
}

QImage CloneBitmap(const QImage& graphic) {
    return graphic.copy();
}
