#include "core/image/Filters.h"

#include "core/image/ImageThreads.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kHalfPi = kPi / 2;
const long double kHalfPiSquared = kPi * kPi / 2;
constexpr long double kEightNinths = 8.0L / 9.0L;
constexpr long double kSixteenNinths = 16.0L / 9.0L;

// Kernel weight for a tap at distance t (filters with a kernel; BSpline is weighted by tap position).
long double KernelWeight(uint8_t filter, long double t) {
    switch (filter) {
    case rfBicubic:
        return t < 1 ? t * t * t - 2 * t * t + 1 : -t * t * t + 5 * t * t - 8 * t + 4;
    case rfHermite:
        return 2 * t * t * t - 3 * t * t + 1;
    case rfMitchell:
        return t < 1 ? 7 * t * t * t / 6 - 2 * t * t + kEightNinths
                     : 2 * t * t - 10 * t / 3 - 7 * t * t * t / 18 + kSixteenNinths;
    case rfBell:
        if (t < 0.5L) return 0.75L - t * t;
        if (t < 1.5L) return 0.5L * (t - 1.5L) * (t - 1.5L);
        return 0;
    case rfLanczos:
        if (t == 0) return 1;
        return std::sin(kPi * t) * std::sin(kHalfPi * t) / (kHalfPiSquared * t * t);
    case rfLagrange:
        return t < 1 ? 0.5L * (t - 2) * (t + 1) * (t - 1) : -(t - 3) * (t - 2) * (t - 1) / 6;
    default:
        return 0;
    }
}

// Uniform cubic B-spline weight of tap k (0..3 for ix - 1 .. ix + 2) at fraction d.
long double BSplineWeight(int k, long double d) {
    switch (k) {
    case 0:
        return (1 - d) * (1 - d) * (1 - d) / 6;
    case 1:
        return (3 * d * d * d - 6 * d * d + 4) / 6;
    case 2:
        return (-3 * d * d * d + 3 * d * d + 3 * d + 1) / 6;
    default:
        return d * d * d / 6;
    }
}

int TapCount(uint8_t filter) {
    switch (filter) {
    case rfNearest:
        return 1;
    case rfBilinear:
    case rfHermite:
        return 2;
    default:
        return 4;
    }
}

// The taps of target position p: the source positions they read and their weights. With from != p,
// a position of the same fraction filled before, whose weights p takes.
void FillTaps(AxisTaps& axis, int sourceSize, long double scale, uint8_t filter, int p, int from) {
    const int first = axis.Taps == 4 ? -1 : 0;
    const long double f = p * scale;
    const int i0 = std::min(static_cast<int>(f), sourceSize - 1);
    const long double d = f - i0;
    axis.Frac[p] = d;
    for (int k = 0; k < axis.Taps; ++k) {
        const size_t at = static_cast<size_t>(p) * axis.Taps + k;
        const int nominal = i0 + first + k;
        axis.Index[at] = nominal < 0 || nominal > sourceSize - 1 ? i0 : nominal;
        if (from != p) {
            const size_t same = static_cast<size_t>(from) * axis.Taps + k;
            axis.Weight[at] = axis.Weight[same];
            axis.WeightF[at] = axis.WeightF[same];
            continue;
        }
        long double w;
        if (filter == rfNearest) {
            w = 1;
        } else if (filter == rfBilinear) {
            w = k == 0 ? 1 - d : d;
        } else if (filter == rfBSpline) {
            w = BSplineWeight(k, d);
        } else {
            w = KernelWeight(filter, std::fabs(f - static_cast<long double>(nominal)));
        }
        axis.Weight[at] = w;
        // A weight this small (a sine at a multiple of pi, not exactly zero in long double) is zero
        // in the float pass: as a float it would be denormal, which the processor multiplies a
        // hundred times slower, and what it adds lies far below the float pass's own error.
        axis.WeightF[at] = std::fabs(w) < 1e-10L ? 0.0f : static_cast<float>(w);
    }
}

} // namespace

// The weights of the kernels with sines cost as much as a small resample. A tap's distance is the
// position's fraction plus a whole number, both exact in long double, so positions with the same
// fraction have the same weights: they are computed once per fraction (a scale such as 6000 / 3840
// has 16 fractions in all) and copied. When most fractions differ, they are computed in bands.
AxisTaps MakeAxis(int sourceSize, int targetSize, uint8_t filter, int threads) {
    AxisTaps axis;
    axis.Taps = TapCount(filter);
    const size_t n = static_cast<size_t>(targetSize) * axis.Taps;
    axis.Index.resize(n);
    axis.Weight.resize(n);
    axis.WeightF.resize(n);
    axis.Frac.resize(targetSize);
    const long double scale = static_cast<long double>(sourceSize) / targetSize;
    // from[p]: the first position with p's fraction.
    std::vector<int> from(static_cast<size_t>(std::max(0, targetSize)));
    std::unordered_map<long double, int> firstOf;
    for (int p = 0; p < targetSize; ++p) {
        const long double f = p * scale;
        const long double d = f - std::min(static_cast<int>(f), sourceSize - 1);
        from[static_cast<size_t>(p)] = firstOf.try_emplace(d, p).first->second;
    }
    const bool fewFractions = firstOf.size() * 8 <= static_cast<size_t>(targetSize);
    InBands(targetSize, targetSize >= 512 && !fewFractions ? threads : 1, [&](int begin, int end) {
        for (int p = begin; p < end; ++p)
            if (from[static_cast<size_t>(p)] == p) FillTaps(axis, sourceSize, scale, filter, p, p);
    });
    for (int p = 0; p < targetSize; ++p)
        if (from[static_cast<size_t>(p)] != p)
            FillTaps(axis, sourceSize, scale, filter, p, from[static_cast<size_t>(p)]);
    return axis;
}

uint8_t ClampByte(long double value) {
    if (!(value >= 0)) return 0;
    if (value > 255) return 255;
    // Rounded as nearbyint rounds (in the current rounding mode, half to even by default) without the
    // library call: added to 2^63, whose units are the last bit of the 64-bit significand, the value
    // keeps no fraction, and taking 2^63 away again is exact.
    constexpr long double kUnitsInLastBit = 9223372036854775808.0L;
    return static_cast<uint8_t>((value + kUnitsInLastBit) - kUnitsInLastBit);
}

std::vector<int> PositionsRead(const AxisTaps& axis) {
    std::vector<int> positions = axis.Index;
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

std::vector<int> SourceRowsRead(int sourceSize, int targetSize, uint8_t filter) {
    if (sourceSize < 1 || targetSize < 1 || filter > rfLagrange) return {};
    return PositionsRead(MakeAxis(sourceSize, targetSize, filter, 1));
}
