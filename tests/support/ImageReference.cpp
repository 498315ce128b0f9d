/*
 * Resamples BGR888 images one target pixel at a time. Each target coordinate maps back to source
 * position x*sw/nw, which is split into a whole part and a fraction. Filter 0 takes the nearest
 * pixel, 1 blends the 2x2 neighbours, and the others sum a 4x4 neighbourhood (2x2 for filter 4),
 * weighted by Weight or BSpline. NoiseBitmap builds the inputs reproducibly from a seed.
 */
#include "ImageReference.h"

#include <cmath>
#include <random>

namespace {

const long double PI = 3.141592653589793238462643383279502884L;

// Kernel value at distance t (never negative) from a tap. Filter numbers not listed give 0, so
// their output pixels become 0. The 4x4 loop passes t up to 2, and the Hermite 2x2 loop passes t
// up to 1.
long double Weight(uint8_t filter, long double t) {
    switch (filter) {
    case 2: // Bicubic, a = -1
        if (t < 1) return t * t * t - 2 * t * t + 1;
        return -t * t * t + 5 * t * t - 8 * t + 4;
    case 4: // Hermite
        return 2 * t * t * t - 3 * t * t + 1;
    case 5: // Mitchell, B = C = 1/3
        if (t < 1) return 7 * t * t * t / 6 - 2 * t * t + 8.0L / 9.0L;
        return 2 * t * t - 10 * t / 3 - 7 * t * t * t / 18 + 16.0L / 9.0L;
    case 6: // Bell
        if (t < 0.5L) return 0.75L - t * t;
        if (t < 1.5L) return 0.5L * (t - 1.5L) * (t - 1.5L);
        return 0;
    case 7: // Lanczos, a = 2
        if (t == 0) return 1;
        return sinl(PI * t) * sinl((PI / 2) * t) / ((PI * PI / 2) * t * t);
    case 8: // Lagrange
        if (t < 1) return 0.5L * (t - 2) * (t + 1) * (t - 1);
        return -(t - 3) * (t - 2) * (t - 1) / 6;
    }
    return 0;
}

// Weight of tap 0 to 3 for fraction d; the four weights add up to 1 (at d = 0: 1/6 + 4/6 + 1/6 +
// 0).
long double BSpline(int tap, long double d) {
    if (tap == 0) return (1 - d) * (1 - d) * (1 - d) / 6;
    if (tap == 1) return (3 * d * d * d - 6 * d * d + 4) / 6;
    if (tap == 2) return (-3 * d * d * d + 3 * d * d + 3 * d + 1) / 6;
    return d * d * d / 6;
}

uint8_t Clamp(long double v) {
    // The negated test also sends NaN to 0.
    if (!(v >= 0)) return 0;
    if (v > 255) return 255;
    // nearbyintl rounds in the current rounding mode, which by default sends ties to even, so 2.5
    // gives 2.
    return static_cast<uint8_t>(nearbyintl(v));
}

} // namespace

QImage ReferenceResample(const QImage& source, int nw, int nh, uint8_t filter) {
    const int sw = source.width(), sh = source.height();
    QImage target(nw, nh, QImage::Format_BGR888);
    // For example, sw = 64 and nw = 128 give sx = 0.5, so target x = 3 maps to fx = 1.5, with ix =
    // 1 and dx = 0.5.
    const long double sx = static_cast<long double>(sw) / nw;
    const long double sy = static_cast<long double>(sh) / nh;
    auto S = [&](int x, int y, int c) { return source.constScanLine(y)[3 * x + c]; };
    for (int y = 0; y < nh; ++y) {
        for (int x = 0; x < nw; ++x) {
            const long double fx = x * sx, fy = y * sy;
            const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
            const long double dx = fx - ix, dy = fy - iy;
            uint8_t* out = target.scanLine(y) + 3 * x;
            for (int c = 0; c < 3; ++c) {
                if (filter == 0) {
                    out[c] = S(ix, iy, c);
                    continue;
                }
                if (filter == 1) {
                    // On the last column or row, the second tap falls back to the first, so the
                    // edge pixel blends with itself.
                    const int x0 = ix, x1 = ix + 1 > sw - 1 ? x0 : ix + 1;
                    const int y0 = iy, y1 = iy + 1 > sh - 1 ? y0 : iy + 1;
                    const long double top = S(x0, y0, c) * (1 - dx) + S(x1, y0, c) * dx;
                    const long double bottom = S(x0, y1, c) * (1 - dx) + S(x1, y1, c) * dx;
                    out[c] = Clamp(top * (1 - dy) + bottom * dy);
                    continue;
                }
                // Hermite uses only taps ix and ix+1; the other kernels use ix-1 to ix+2.
                const int lo = filter == 4 ? 0 : -1, hi = filter == 4 ? 1 : 2;
                long double sum = 0;
                for (int j = iy + lo; j <= iy + hi; ++j) {
                    const long double wy =
                        filter == 3 ? BSpline(j - iy + 1, dy) : Weight(filter, fabsl(fy - j));
                    // Taps outside the image read the centre row iy (and, below, column ix) rather
                    // than the nearest edge, and still use their own weight.
                    const int row = j < 0 || j > sh - 1 ? iy : j;
                    for (int i = ix + lo; i <= ix + hi; ++i) {
                        const long double wx =
                            filter == 3 ? BSpline(i - ix + 1, dx) : Weight(filter, fabsl(fx - i));
                        const int col = i < 0 || i > sw - 1 ? ix : i;
                        sum += S(col, row, c) * wx * wy;
                    }
                }
                // The sum is not normalised, so kernels with negative lobes can leave 0 to 255;
                // Clamp brings the value back into range.
                out[c] = Clamp(sum);
            }
        }
    }
    return target;
}

QImage NoiseBitmap(int width, int height, uint32_t seed) {
    QImage image(width, height, QImage::Format_BGR888);
    // Noise values are drawn only for band-0 channels, in row-major order, so the same seed and
    // size always give the same image.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // A third of the picture noise, a third smooth gradient, a third hard black/white edges:
            // noise and edges drive the sharpening filters past 0 and 255, gradients produce ties.
            for (int c = 0; c < 3; ++c) {
                uint8_t v;
                // Columns split into thirds, and adding y shifts the band by one each row, making
                // diagonal stripes. For example, width 90, x = 40 and y = 1 give (1 + 1) % 3 = 2.
                const int band = (x * 3 / std::max(1, width) + y) % 3;
                if (band == 0)
                    v = static_cast<uint8_t>(random() & 0xFF);
                else if (band == 1)
                    v = static_cast<uint8_t>((x * 7 + y * 3 + c * 50) & 0xFF);
                else
                    v = ((x / 2 + y / 2 + c) & 1) ? 255 : 0;
                row[3 * x + c] = v;
            }
        }
    }
    return image;
}
