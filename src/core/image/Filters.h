#pragma once
// The nine resampling filters: where each target column (or row) samples the source, which source
// columns its taps read and with what weights, and how a filtered value becomes a channel byte.

#include <cstdint>
#include <vector>

// The filters, numbered as the resample list shows them.
enum ResampleFilter : uint8_t {
    rfNearest = 0,
    rfBilinear = 1,
    rfBicubic = 2,
    rfBSpline = 3,
    rfHermite = 4,
    rfMitchell = 5,
    rfBell = 6,
    rfLanczos = 7,
    rfLagrange = 8,
};

// A filtered value as a channel byte: not at least 0 (NaN included) gives 0, above 255 gives 255, any
// other value is rounded to the nearest integer with a half going to the even neighbour.
uint8_t ClampByte(long double value);

// Tap positions and weights of one axis: for target position p, taps [p * Taps, p * Taps + Taps).
struct AxisTaps {
    int Taps = 0;
    std::vector<int> Index;          // source column/row actually read (out-of-range rule applied)
    std::vector<long double> Weight; // extended-precision weight
    std::vector<float> WeightF;      // the same weight rounded to float for the fast pass
    std::vector<long double> Frac;   // dx (or dy) of each target position
};

// The taps of targetSize positions out of sourceSize with the filter (0..8), computed on up to
// `threads` cores.
AxisTaps MakeAxis(int sourceSize, int targetSize, uint8_t filter, int threads);

// The source rows (or columns) an axis's taps read, ascending, each once.
std::vector<int> PositionsRead(const AxisTaps& axis);

// The source rows (or columns) that ResampleBitmap with this filter reads for targetSize rows out of
// sourceSize, ascending, each once.
std::vector<int> SourceRowsRead(int sourceSize, int targetSize, uint8_t filter);
