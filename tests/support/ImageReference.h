#pragma once
// The resampler written the slow, obvious way: every weight of every tap of every target pixel is
// computed anew in long double, exactly as the filter definitions read. The tests compare the
// program's fast resampler with it byte for byte.

#include <QImage>
#include <cstdint>

// A new 24-bit (BGR888) image of newWidth x newHeight; source must be BGR888.
QImage ReferenceResample(const QImage& source, int newWidth, int newHeight, uint8_t filter);

// A 24-bit image of the given size filled with reproducible noise (seeded), optionally with a few
// flat and saturated areas so that clamping and ties occur.
QImage NoiseBitmap(int width, int height, uint32_t seed);
