#include "core/image/Resampler.h"

#include "core/Exceptions.h"
#include "core/image/ImageThreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <mutex>
#include <thread>

// How the resampler stays byte-exact and fast.
//
// The bytes are defined by per-pixel arithmetic in extended precision (80-bit long double): the target
// pixel (x, y) samples the source at (x * SW / NW, y * SH / NH) without a half-pixel offset, a tap
// outside the source reads column ix / row iy, the weighted samples are summed row by row without
// normalising, and the sum is rounded half to even. Doing that literally costs about a minute for a 4K
// wallpaper, so:
//
//  1. The tap positions and weights depend only on the column (or the row), so they are computed once
//     per column and per row with exactly the same expressions, as long double.
//  2. Each channel value is first computed in float, separably (the window's source rows combined
//     with the row weights, then the columns filtered, three channels per 4-lane vector). The sums
//     stay below 600 in magnitude (taps of at most 255, weights whose absolute sums stay below 1.5 per
//     axis), so with 8 roundings of relative error 2^-24 along the way the float value lies within
//     about 3e-4 of the extended-precision sum and rounds to the same byte unless it lies within
//     kTieBand of a half. Only those values (exact ties from rational kernels, and well under 1 % of
//     the others) are recomputed with the literal long double loop.
//  3. Target rows are split into bands, one per thread.

namespace {

// Values of the float pass this close to a rounding boundary are recomputed in long double.
constexpr float kTieBand = 4e-3f;

// The literal extended-precision value of one channel of target pixel (x, y).
long double ExactValue(const TBmpData24& source, uint8_t filter, const AxisTaps& ax, const AxisTaps& ay,
                       int x, int y, int channel) {
    const size_t bx = static_cast<size_t>(x) * ax.Taps;
    const size_t by = static_cast<size_t>(y) * ay.Taps;
    if (filter == rfBilinear) {
        const long double dx = ax.Frac[x];
        const long double dy = ay.Frac[y];
        const int x0 = ax.Index[bx], x1 = ax.Index[bx + 1];
        const int y0 = ay.Index[by], y1 = ay.Index[by + 1];
        const long double top = source.Pixel(x0, y0)[channel] * (1 - dx) + source.Pixel(x1, y0)[channel] * dx;
        const long double bottom =
            source.Pixel(x0, y1)[channel] * (1 - dx) + source.Pixel(x1, y1)[channel] * dx;
        return top * (1 - dy) + bottom * dy;
    }
    long double sum = 0;
    for (int j = 0; j < ay.Taps; ++j) {
        const long double wy = ay.Weight[by + j];
        const int row = ay.Index[by + j];
        for (int i = 0; i < ax.Taps; ++i) {
            const long double wx = ax.Weight[bx + i];
            sum += source.Pixel(ax.Index[bx + i], row)[channel] * wx * wy;
        }
    }
    return sum;
}

using Float4 = float __attribute__((vector_size(16)));

// Vertical pass: one row of source width from the window's source rows and the target row's weights.
// Contiguous and branch-free, so the compiler vectorises it.
__attribute__((optimize("O3"))) void CombineRows(const uint8_t* const* rows, const float* weight, int taps,
                                                 int length, float* out) {
    if (taps == 4) {
        const uint8_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
        const float w0 = weight[0], w1 = weight[1], w2 = weight[2], w3 = weight[3];
        for (int i = 0; i < length; ++i) out[i] = r0[i] * w0 + r1[i] * w1 + r2[i] * w2 + r3[i] * w3;
    } else {
        const uint8_t *r0 = rows[0], *r1 = rows[1];
        const float w0 = weight[0], w1 = weight[1];
        for (int i = 0; i < length; ++i) out[i] = r0[i] * w0 + r1[i] * w1;
    }
}

// Horizontal pass: the three channels of a pixel as one 4-lane vector (the fourth lane is the next
// pixel's blue and is ignored; the rows carry one float of padding).
void FilterColumns(const float* row, const AxisTaps& ax, int targetWidth, float* out) {
    const int taps = ax.Taps;
    const int* index = ax.Index.data();
    const float* weight = ax.WeightF.data();
    int x = 0;
    if (taps == 4) {
        // Two pixels at a time: two sums that do not wait for each other. Each pixel's sum is formed
        // in the same order as below. The second store overwrites the first one's fourth lane.
        for (; x + 1 < targetWidth; x += 2, index += 8, weight += 8) {
            Float4 a, b, v;
            __builtin_memcpy(&v, row + 3 * index[0], sizeof v);
            a = v * weight[0];
            __builtin_memcpy(&v, row + 3 * index[4], sizeof v);
            b = v * weight[4];
            for (int k = 1; k < 4; ++k) {
                __builtin_memcpy(&v, row + 3 * index[k], sizeof v);
                a += v * weight[k];
                __builtin_memcpy(&v, row + 3 * index[4 + k], sizeof v);
                b += v * weight[4 + k];
            }
            __builtin_memcpy(out + 3 * x, &a, sizeof a);
            __builtin_memcpy(out + 3 * x + 3, &b, sizeof b);
        }
    }
    for (; x < targetWidth; ++x, index += taps, weight += taps) {
        Float4 sum, v;
        __builtin_memcpy(&v, row + 3 * index[0], sizeof v);
        sum = v * weight[0];
        for (int k = 1; k < taps; ++k) {
            __builtin_memcpy(&v, row + 3 * index[k], sizeof v);
            sum += v * weight[k];
        }
        __builtin_memcpy(out + 3 * x, &sum, sizeof sum);
    }
}

// Four channel values to bytes when none of them lies within kTieBand of a rounding boundary: the
// nearest integer (unambiguous there), clamped to 0..255 as the scalar rule does. False, with nothing
// stored, when one does.
inline bool RoundFour(const float* in, uint8_t* out) {
#ifndef __SSE2__
    (void)in;
    (void)out;
    return false;
#else
    const __m128 v = _mm_loadu_ps(in);
    const __m128i nearest = _mm_cvtps_epi32(v);
    const __m128 distance = _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_sub_ps(v, _mm_cvtepi32_ps(nearest)));
    if (_mm_movemask_ps(_mm_cmpgt_ps(distance, _mm_set1_ps(0.5f - kTieBand)))) return false;
    const __m128i words = _mm_packs_epi32(nearest, nearest);
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    __builtin_memcpy(out, &bytes, 4);
    return true;
#endif
}

// Working rows of one thread's vertical and horizontal passes, kept from one target row to the next.
struct RowScratch {
    std::vector<float> Combined;
    std::vector<float> Filtered;
};

void ResampleRows(const TBmpData24& source, TBmpData24& target, uint8_t filter, const AxisTaps& ax,
                  const AxisTaps& ay, int rowBegin, int rowEnd, RowScratch& scratch) {
    const int nw = target.Width;
    if (filter == rfNearest) {
        for (int y = rowBegin; y < rowEnd; ++y) {
            const uint8_t* src = source.Rows[ay.Index[y]];
            uint8_t* dst = target.Rows[y];
            for (int x = 0; x < nw; ++x) {
                const uint8_t* p = src + 3 * ax.Index[x];
                dst[3 * x] = p[0];
                dst[3 * x + 1] = p[1];
                dst[3 * x + 2] = p[2];
            }
        }
        return;
    }
    const int taps = ay.Taps;
    std::vector<float>& combined = scratch.Combined;
    std::vector<float>& filtered = scratch.Filtered;
    combined.resize(static_cast<size_t>(source.Width) * 3 + 1);
    filtered.resize(static_cast<size_t>(nw) * 3 + 1);
    const uint8_t* rows[4] = {};
    for (int y = rowBegin; y < rowEnd; ++y) {
        const size_t by = static_cast<size_t>(y) * taps;
        for (int k = 0; k < taps; ++k) rows[k] = source.Rows[ay.Index[by + k]];
        CombineRows(rows, &ay.WeightF[by], taps, source.Width * 3, combined.data());
        FilterColumns(combined.data(), ax, nw, filtered.data());
        uint8_t* dst = target.Rows[y];
        for (int i = 0; i < 3 * nw; ++i) {
            if (i % 4 == 0 && i + 4 <= 3 * nw && RoundFour(&filtered[i], dst + i)) {
                i += 3;
                continue;
            }
            const float v = filtered[i];
            uint8_t byte;
            if (v < 0.5f - kTieBand) {
                byte = 0;
            } else if (v > 254.5f + kTieBand) {
                byte = 255;
            } else {
                // v is positive here, so truncation is the floor (and needs no library call).
                const int whole = static_cast<int>(v);
                const float fraction = v - static_cast<float>(whole);
                if (std::fabs(fraction - 0.5f) < kTieBand)
                    byte = ClampByte(ExactValue(source, filter, ax, ay, i / 3, y, i % 3));
                else
                    byte = static_cast<uint8_t>(fraction < 0.5f ? whole : whole + 1);
            }
            dst[i] = byte;
        }
    }
}

// Bands of at least 16 rows and about 64k target pixels each, no more than one per core.
int ResampleThreads(int newWidth, int newHeight) {
    const long long pixels = static_cast<long long>(newWidth) * newHeight;
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return static_cast<int>(
        std::clamp<long long>(std::min<long long>(pixels / 65536, newHeight / 16), 1, hardware));
}

QImage NewBitmap24(int width, int height) {
    if (width < 1 || height < 1)
        throw EConvertError(
            QStringLiteral("Cannot resample a bitmap to %1 x %2 pixels").arg(width).arg(height));
    QImage result(width, height, kBitmap24Format);
    if (result.isNull())
        throw EConvertError(QStringLiteral("Out of memory for a %1 x %2 bitmap").arg(width).arg(height));
    return result;
}

} // namespace

// The streaming resampler. The source rows live in a ring of RingRows rows: source row r is kept in
// slot r % RingRows until no unfinished target row reads it. Target rows are taken in order by the
// workers, so the rows in progress are always near the decoder, and the finished ones form a prefix
// but for the few in progress.
struct TRowResampler::State {
    int SourceWidth = 0, SourceHeight = 0;
    uint8_t Filter = rfNearest;
    AxisTaps Ax, Ay;
    int RingRows = 0;
    std::unique_ptr<uint8_t[]> Ring; // not zeroed: every row is written before it is read
    TBmpData24 Source;               // Rows[r] points into the ring
    QImage Target;
    TBmpData24 TargetView;

    std::mutex Lock;
    std::condition_variable RowsArrived;  // workers wait for source rows
    std::condition_variable RowsFinished; // the decoder waits for a slot of the ring
    int Delivered = 0;                    // source rows [0, Delivered) are complete
    int FinishedPrefix = 0;               // target rows [0, FinishedPrefix) are done
    std::vector<char> Finished;
    bool Stopped = false;
    std::atomic<int> NextRow{0};
    std::vector<std::thread> Workers;

    int LowestRow(int y) const { // the first source row target row y reads
        const size_t at = static_cast<size_t>(y) * Ay.Taps;
        return *std::min_element(Ay.Index.begin() + at, Ay.Index.begin() + at + Ay.Taps);
    }
    int HighestRow(int y) const {
        const size_t at = static_cast<size_t>(y) * Ay.Taps;
        return *std::max_element(Ay.Index.begin() + at, Ay.Index.begin() + at + Ay.Taps);
    }

    void Work() {
        RowScratch scratch;
        for (;;) {
            const int y = NextRow.fetch_add(1);
            if (y >= Target.height()) return;
            const int highest = HighestRow(y);
            {
                std::unique_lock<std::mutex> lock(Lock);
                RowsArrived.wait(lock, [&] { return Stopped || Delivered > highest; });
                if (Stopped) return;
            }
            ResampleRows(Source, TargetView, Filter, Ax, Ay, y, y + 1, scratch);
            std::lock_guard<std::mutex> lock(Lock);
            Finished[static_cast<size_t>(y)] = 1;
            const int before = FinishedPrefix;
            while (FinishedPrefix < Target.height() && Finished[static_cast<size_t>(FinishedPrefix)])
                ++FinishedPrefix;
            if (FinishedPrefix != before) RowsFinished.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Stopped = true;
        }
        RowsArrived.notify_all();
        for (auto& worker : Workers) worker.join();
        Workers.clear();
    }
};

TRowResampler::TRowResampler(int sourceWidth, int sourceHeight, int newWidth, int newHeight, uint8_t filter)
    : d(std::make_unique<State>()) {
    if (sourceWidth < 1 || sourceHeight < 1 || filter > rfLagrange)
        throw EConvertError(
            QStringLiteral("Cannot resample a bitmap of %1 x %2 pixels").arg(sourceWidth).arg(sourceHeight));
    d->Target = NewBitmap24(newWidth, newHeight);
    d->SourceWidth = sourceWidth;
    d->SourceHeight = sourceHeight;
    d->Filter = filter;
    const int threads = ResampleThreads(newWidth, newHeight);
    d->Ax = MakeAxis(sourceWidth, newWidth, filter, threads);
    d->Ay = MakeAxis(sourceHeight, newHeight, filter, threads);
    // Room for the rows of the target rows in progress (a few per thread, each reading a window of
    // about the scale factor's rows), the decoder's batch and some slack so that neither side waits.
    const int scale = sourceHeight / newHeight + 1;
    d->RingRows = std::min(sourceHeight, kMaxBatchRows + 8 + 4 * (threads + 2) * scale + 64);
    const size_t rowBytes = static_cast<size_t>(sourceWidth) * 3;
    d->Ring.reset(new uint8_t[rowBytes * static_cast<size_t>(d->RingRows)]);
    d->Source.Width = sourceWidth;
    d->Source.Height = sourceHeight;
    d->Source.Rows.resize(static_cast<size_t>(sourceHeight));
    for (int r = 0; r < sourceHeight; ++r)
        d->Source.Rows[static_cast<size_t>(r)] =
            d->Ring.get() + rowBytes * static_cast<size_t>(r % d->RingRows);
    d->TargetView = TBmpData24(d->Target);
    d->Finished.assign(static_cast<size_t>(newHeight), 0);
    try {
        d->Workers.reserve(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t) d->Workers.emplace_back([this] { d->Work(); });
    } catch (...) {
        d->Stop();
        throw;
    }
}

TRowResampler::~TRowResampler() {
    d->Stop();
}

uint8_t* TRowResampler::SourceRow(int y) {
    // Slot y % RingRows held row y - RingRows: every target row still to finish must read only later rows.
    const int replaced = y - d->RingRows;
    if (replaced >= 0) {
        std::unique_lock<std::mutex> lock(d->Lock);
        d->RowsFinished.wait(lock, [&] {
            return d->FinishedPrefix >= d->Target.height() || d->LowestRow(d->FinishedPrefix) > replaced;
        });
    }
    return d->Source.Rows[static_cast<size_t>(y)];
}

void TRowResampler::RowsDone(int count) {
    {
        std::lock_guard<std::mutex> lock(d->Lock);
        d->Delivered = std::max(d->Delivered, std::min(count, d->SourceHeight));
    }
    d->RowsArrived.notify_all();
}

QImage TRowResampler::Finish() {
    RowsDone(d->SourceHeight);
    for (auto& worker : d->Workers) worker.join();
    d->Workers.clear();
    d->Ring.reset();
    return std::move(d->Target);
}

QImage ResampleBitmapRows(const TBmpData24& source, int newWidth, int newHeight, uint8_t filter) {
    QImage result = NewBitmap24(newWidth, newHeight);
    const int threads = ResampleThreads(newWidth, newHeight);
    const AxisTaps ax = MakeAxis(source.Width, newWidth, filter, threads);
    const AxisTaps ay = MakeAxis(source.Height, newHeight, filter, threads);
    TBmpData24 target(result);
    InBands(newHeight, threads, [&](int begin, int end) {
        RowScratch scratch;
        ResampleRows(source, target, filter, ax, ay, begin, end, scratch);
    });
    return result;
}

bool ResampleBitmap(QImage& bitmap, int newWidth, int newHeight, uint8_t filter) {
    if (!IsBitmap24(bitmap) || filter > rfLagrange) return false;
    bitmap = ResampleBitmapRows(TBmpData24(static_cast<const QImage&>(bitmap)), newWidth, newHeight, filter);
    return true;
}
