#include "core/image/Resampler.h"

#include "core/Exceptions.h"
#include "core/image/ImageThreads.h"
#include "core/image/LargeBuffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <mutex>
#include <system_error>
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
//  2. Each channel value is first computed in float, separably: each source row a target row reads is
//     filtered to the target width once (three channels per 4-lane vector), and each target row
//     combines the filtered rows of its taps with the row weights. The sums stay below 600 in
//     magnitude (taps of at most 255, weights whose absolute sums stay below 1.5 per axis), so with 8
//     roundings of relative error 2^-24 along the way the float value lies within about 3.5e-4 of the
//     extended-precision sum and rounds to the same byte unless it lies within kTieBand of a half.
//     Only those values (exact ties from rational kernels, and well under 1 % of the others) are
//     recomputed with the literal long double loop.
//  3. The work is shared out row by row: a source row is filtered by the first thread whose target
//     row needs it, target rows are taken in order, and only a window of source rows is kept, so a
//     decoder can hand its rows over while it decodes the ones below.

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

// Vertical pass: one target row from the horizontally filtered rows its taps read and its weights.
// Contiguous and branch-free, so the compiler vectorises it.
__attribute__((optimize("O3"))) void CombineRows(const float* const* rows, const float* weight, int taps,
                                                 int length, float* out) {
    if (taps == 4) {
        const float *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
        const float w0 = weight[0], w1 = weight[1], w2 = weight[2], w3 = weight[3];
        for (int i = 0; i < length; ++i) out[i] = r0[i] * w0 + r1[i] * w1 + r2[i] * w2 + r3[i] * w3;
    } else {
        const float *r0 = rows[0], *r1 = rows[1];
        const float w0 = weight[0], w1 = weight[1];
        for (int i = 0; i < length; ++i) out[i] = r0[i] * w0 + r1[i] * w1;
    }
}

// A source row's bytes as floats, for the horizontal pass.
__attribute__((optimize("O3"))) void WidenRow(const uint8_t* row, int length, float* out) {
    for (int i = 0; i < length; ++i) out[i] = row[i];
}

// Horizontal pass: one source row (as floats) filtered to the target width, the three channels of a
// pixel as one 4-lane vector (the fourth lane is the next pixel's blue and is ignored; the rows carry
// one float of padding). offset: each tap's first float in the row; weight: each tap's weight in all
// four lanes.
void FilterColumns(const float* row, const int* offset, const Float4* weight, int taps, int targetWidth,
                   float* out) {
    int x = 0;
    if (taps == 4) {
        // Two pixels at a time: two sums that do not wait for each other. Each pixel's sum is formed
        // in the same order as below. The second store overwrites the first one's fourth lane.
        for (; x + 1 < targetWidth; x += 2, offset += 8, weight += 8) {
            Float4 a, b, v;
            __builtin_memcpy(&v, row + offset[0], sizeof v);
            a = v * weight[0];
            __builtin_memcpy(&v, row + offset[4], sizeof v);
            b = v * weight[4];
            for (int k = 1; k < 4; ++k) {
                __builtin_memcpy(&v, row + offset[k], sizeof v);
                a += v * weight[k];
                __builtin_memcpy(&v, row + offset[4 + k], sizeof v);
                b += v * weight[4 + k];
            }
            __builtin_memcpy(out + 3 * x, &a, sizeof a);
            __builtin_memcpy(out + 3 * x + 3, &b, sizeof b);
        }
    }
    for (; x < targetWidth; ++x, offset += taps, weight += taps) {
        Float4 sum, v;
        __builtin_memcpy(&v, row + offset[0], sizeof v);
        sum = v * weight[0];
        for (int k = 1; k < taps; ++k) {
            __builtin_memcpy(&v, row + offset[k], sizeof v);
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

// Working rows of one thread, kept from one row to the next.
struct RowScratch {
    std::vector<float> Widened;  // a source row as floats
    std::vector<float> Combined; // a target row before rounding
    // The thread waits on this for a source row the decoder has not delivered yet (RowWait).
    std::condition_variable Arrived;
};

// A thread waiting for source row Row: the decoder wakes it alone once the row is there.
struct RowWait {
    int Row;
    std::condition_variable* Arrived;
};

// Bands of at least 16 rows and about 64k target pixels each, no more than one per core.
int ResampleThreads(int newWidth, int newHeight) {
    const long long pixels = static_cast<long long>(newWidth) * newHeight;
    return static_cast<int>(
        std::clamp<long long>(std::min<long long>(pixels / 65536, newHeight / 16), 1, ImageCoreCount()));
}

QImage NewBitmap24(int width, int height) {
    if (width < 1 || height < 1)
        throw EConvertError(
            QStringLiteral("Cannot resample a bitmap to %1 x %2 pixels").arg(width).arg(height));
    QImage result = NewLargeBitmap(width, height, kBitmap24Format);
    if (result.isNull())
        throw EConvertError(QStringLiteral("Out of memory for a %1 x %2 bitmap").arg(width).arg(height));
    return result;
}

} // namespace

// The resampler's rows. The source rows a target row reads (SourceRowsRead) are ranked in order; the
// one of rank k has its bytes in slot k % RingRows of one ring (unless the caller's bitmap holds them)
// and its horizontally filtered floats in slot k % FilteredRows of another. A slot is taken again
// only once no unfinished target row reads the row that held it. Target rows are taken in order, so the rows
// in progress are always near the decoder, and the finished ones form a prefix but for the few in progress.
struct TRowResampler::State {
    int SourceWidth = 0, SourceHeight = 0;
    uint8_t Filter = rfNearest;
    AxisTaps Ax, Ay;
    std::vector<int> Read;            // the source rows read, ascending
    std::vector<int> Rank;            // each source row's place in Read, -1 when no target row reads it
    std::vector<int> ColumnOffset;    // each column tap's first float in a source row
    std::vector<Float4> ColumnWeight; // each column tap's float weight, in all four lanes
    int ChunkRows = 1;                // target rows a thread takes at once
    int RingRows = 0;                 // slots of source bytes
    int FilteredRows = 0;             // slots of filtered rows
    LargeBuffer Ring;                 // source bytes, when a decoder writes them; every column read is
                                      // written before it is read
    LargeBuffer Filtered;
    size_t FilteredStride = 0;
    std::vector<uint8_t> Discard; // where a decoder writes the rows no target row reads
    TBmpData24 Source;            // Rows[r]: a ring slot or the caller's row; null when not read
    QImage Target;
    TBmpData24 TargetView;

    std::mutex Lock;
    std::vector<RowWait*> ArrivalWaits;           // threads waiting for source rows
    std::condition_variable RowFiltered;          // a source row's horizontal pass done
    std::condition_variable RowsFinished;         // the finished prefix grew: slots may be taken again
    int FilteredWaiters = 0, FinishedWaiters = 0; // threads waiting on each
    int Delivered = 0;                            // source rows [0, Delivered) are complete
    int FinishedPrefix = 0;                       // target rows [0, FinishedPrefix) are done
    int NextRow = 0;                              // the next target row to take
    std::vector<char> Finished;
    std::vector<char> RowState; // of each source row: 0 not filtered, 1 being filtered, 2 filtered
    bool Stopped = false;
    std::vector<std::thread> Workers;

    // external: the whole source bitmap, all of it there; null for rows a decoder hands over.
    void Init(int sourceWidth, int sourceHeight, int newWidth, int newHeight, uint8_t filter, int threads,
              const QImage* external) {
        if (sourceWidth < 1 || sourceHeight < 1 || filter > rfLagrange)
            throw EConvertError(QStringLiteral("Cannot resample a bitmap of %1 x %2 pixels")
                                    .arg(sourceWidth)
                                    .arg(sourceHeight));
        Target = NewBitmap24(newWidth, newHeight);
        SourceWidth = sourceWidth;
        SourceHeight = sourceHeight;
        Filter = filter;
        Ax = MakeAxis(sourceWidth, newWidth, filter, threads);
        Ay = MakeAxis(sourceHeight, newHeight, filter, threads);
        Read = PositionsRead(Ay);
        Rank.assign(static_cast<size_t>(sourceHeight), -1);
        for (size_t k = 0; k < Read.size(); ++k) Rank[static_cast<size_t>(Read[k])] = static_cast<int>(k);
        // A thread takes a few target rows at once, so that threads seldom wait for each other's
        // source rows. The filtered rows: room for the rows the chunks in progress read (a chunk's
        // span); the source bytes: those, the decoder's batch and some slack, so that the decoder
        // seldom waits for the threads.
        ChunkRows = std::clamp(newHeight / (threads * 4), 1, 8);
        const int span =
            std::min(ChunkRows * Ay.Taps, ChunkRows * ((sourceHeight + newHeight - 1) / newHeight) + Ay.Taps);
        const int read = static_cast<int>(Read.size());
        FilteredRows = std::min(read, (threads + 1) * span + 8);
        RingRows = std::min(read, FilteredRows + kMaxBatchRows + 48);
        const size_t rowBytes = static_cast<size_t>(sourceWidth) * 3;
        Source.Width = sourceWidth;
        Source.Height = sourceHeight;
        Source.Rows.assign(static_cast<size_t>(sourceHeight), nullptr);
        if (external) {
            for (const int r : Read)
                Source.Rows[static_cast<size_t>(r)] = const_cast<uint8_t*>(external->constScanLine(r));
            Delivered = sourceHeight;
        } else {
            Ring = LargeBuffer(rowBytes * static_cast<size_t>(RingRows));
            for (const int r : Read)
                Source.Rows[static_cast<size_t>(r)] =
                    Ring.Data() + rowBytes * static_cast<size_t>(Rank[static_cast<size_t>(r)] % RingRows);
            Discard.resize(rowBytes);
        }
        if (filter != rfNearest) {
            // Four floats of padding: the last pixel's vector reaches one float past the row.
            FilteredStride = static_cast<size_t>(newWidth) * 3 + 4;
            Filtered = LargeBuffer(FilteredStride * static_cast<size_t>(FilteredRows) * sizeof(float));
            RowState.assign(static_cast<size_t>(sourceHeight), 0);
            ColumnOffset.resize(Ax.Index.size());
            ColumnWeight.resize(Ax.Index.size());
            for (size_t k = 0; k < Ax.Index.size(); ++k) {
                ColumnOffset[k] = 3 * Ax.Index[k];
                const float w = Ax.WeightF[k];
                ColumnWeight[k] = Float4{w, w, w, w};
            }
        }
        TargetView = TBmpData24(Target);
        Finished.assign(static_cast<size_t>(newHeight), 0);
    }

    int LowestRow(int y) const { // the first source row target row y reads
        const size_t at = static_cast<size_t>(y) * Ay.Taps;
        return *std::min_element(Ay.Index.begin() + at, Ay.Index.begin() + at + Ay.Taps);
    }
    int HighestRow(int y) const {
        const size_t at = static_cast<size_t>(y) * Ay.Taps;
        return *std::max_element(Ay.Index.begin() + at, Ay.Index.begin() + at + Ay.Taps);
    }
    // Whether, in a ring of ringSize slots, those of source rows up to rank `rank` are free of rows an
    // unfinished target row reads. Called with Lock held.
    bool SlotsFree(int rank, int ringSize) const {
        return FinishedPrefix >= Target.height() ||
               rank - ringSize < Rank[static_cast<size_t>(LowestRow(FinishedPrefix))];
    }
    float* FilteredRow(int r) const {
        return Filtered.As<float>() +
               FilteredStride * static_cast<size_t>(Rank[static_cast<size_t>(r)] % FilteredRows);
    }

    // Waits on the condition until ready(), counted among its waiters (so that it is only signalled
    // when someone waits). Called with Lock held.
    template <class Ready>
    static void WaitFor(std::condition_variable& condition, int& waiters, std::unique_lock<std::mutex>& lock,
                        Ready ready) {
        if (ready()) return;
        ++waiters;
        condition.wait(lock, ready);
        --waiters;
    }
    static void Signal(std::condition_variable& condition, int waiters) {
        if (waiters > 0) condition.notify_all();
    }

    void FilterSourceRow(int r, RowScratch& scratch) {
        const int length = SourceWidth * 3;
        scratch.Widened.resize(static_cast<size_t>(length) + 1, 0.0f);
        WidenRow(Source.Rows[static_cast<size_t>(r)], length, scratch.Widened.data());
        FilterColumns(scratch.Widened.data(), ColumnOffset.data(), ColumnWeight.data(), Ax.Taps,
                      Target.width(), FilteredRow(r));
    }

    // Target row y from its source rows, which are all there (and filtered).
    void ResampleRow(int y, RowScratch& scratch) {
        const int nw = Target.width();
        uint8_t* dst = TargetView.Rows[static_cast<size_t>(y)];
        if (Filter == rfNearest) {
            const uint8_t* src = Source.Rows[static_cast<size_t>(Ay.Index[static_cast<size_t>(y)])];
            for (int x = 0; x < nw; ++x) {
                const uint8_t* p = src + 3 * Ax.Index[static_cast<size_t>(x)];
                dst[3 * x] = p[0];
                dst[3 * x + 1] = p[1];
                dst[3 * x + 2] = p[2];
            }
            return;
        }
        const int taps = Ay.Taps;
        const size_t by = static_cast<size_t>(y) * taps;
        const float* rows[4] = {};
        for (int k = 0; k < taps; ++k) rows[k] = FilteredRow(Ay.Index[by + k]);
        std::vector<float>& combined = scratch.Combined;
        combined.resize(static_cast<size_t>(nw) * 3);
        CombineRows(rows, &Ay.WeightF[by], taps, nw * 3, combined.data());
        for (int i = 0; i < 3 * nw; ++i) {
            if (i % 4 == 0 && i + 4 <= 3 * nw && RoundFour(&combined[i], dst + i)) {
                i += 3;
                continue;
            }
            const float v = combined[i];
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
                    byte = ClampByte(ExactValue(Source, Filter, Ax, Ay, i / 3, y, i % 3));
                else
                    byte = static_cast<uint8_t>(fraction < 0.5f ? whole : whole + 1);
            }
            dst[i] = byte;
        }
    }

    // Waits until source row r has been delivered; false when stopped. Called with Lock held.
    bool WaitForRow(int r, std::unique_lock<std::mutex>& lock, RowScratch& scratch) {
        if (!Stopped && Delivered <= r) {
            RowWait wait{r, &scratch.Arrived};
            ArrivalWaits.push_back(&wait);
            scratch.Arrived.wait(lock, [&] { return Stopped || Delivered > r; });
            ArrivalWaits.erase(std::find(ArrivalWaits.begin(), ArrivalWaits.end(), &wait));
        }
        return !Stopped;
    }

    // Waits for the source rows target row y reads and filters those no other thread has taken;
    // false when stopped. Called with Lock held.
    bool PrepareRow(int y, std::unique_lock<std::mutex>& lock, RowScratch& scratch) {
        const size_t by = static_cast<size_t>(y) * Ay.Taps;
        for (int k = 0; k < Ay.Taps; ++k) {
            const int r = Ay.Index[by + k];
            if (!WaitForRow(r, lock, scratch)) return false;
            if (Filter == rfNearest) continue;
            char& state = RowState[static_cast<size_t>(r)];
            if (state == 0) {
                state = 1;
                lock.unlock();
                FilterSourceRow(r, scratch);
                lock.lock();
                state = 2;
                Signal(RowFiltered, FilteredWaiters);
            } else {
                WaitFor(RowFiltered, FilteredWaiters, lock, [&] { return Stopped || state == 2; });
                if (Stopped) return false;
            }
        }
        return true;
    }

    // Takes chunks of target rows until none is left; on every worker thread and, at the end, on the
    // caller's.
    void Work() {
        RowScratch scratch;
        std::unique_lock<std::mutex> lock(Lock);
        for (;;) {
            if (Stopped || NextRow >= Target.height()) return;
            const int first = NextRow;
            const int end = std::min(Target.height(), first + ChunkRows);
            NextRow = end;
            if (Filter != rfNearest) {
                // Its filtered rows must not take the slots of rows an earlier target row still reads.
                const int highest = Rank[static_cast<size_t>(HighestRow(end - 1))];
                WaitFor(RowsFinished, FinishedWaiters, lock,
                        [&] { return Stopped || SlotsFree(highest, FilteredRows); });
            }
            // The chunk starts once every source row it reads is there: its thread is woken once for
            // it, not once for each batch of rows the decoder hands over.
            if (!WaitForRow(HighestRow(end - 1), lock, scratch)) return;
            for (int y = first; y < end; ++y) {
                if (!PrepareRow(y, lock, scratch)) return;
                lock.unlock();
                ResampleRow(y, scratch);
                lock.lock();
                Finished[static_cast<size_t>(y)] = 1;
                const int before = FinishedPrefix;
                while (FinishedPrefix < Target.height() && Finished[static_cast<size_t>(FinishedPrefix)])
                    ++FinishedPrefix;
                if (FinishedPrefix != before) Signal(RowsFinished, FinishedWaiters);
            }
        }
    }

    void StartWorkers(int count) {
        try {
            Workers.reserve(static_cast<size_t>(count));
            for (int t = 0; t < count; ++t) Workers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No more threads to be had: those running (and the caller) do the work.
        }
    }

    void Join() {
        for (auto& worker : Workers) worker.join();
        Workers.clear();
    }

    ~State() { Stop(); }

    // Wakes the threads whose source row is there. Called with Lock held.
    void WakeArrivals() {
        for (RowWait* wait : ArrivalWaits)
            if (Stopped || Delivered > wait->Row) wait->Arrived->notify_one();
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Stopped = true;
            WakeArrivals();
        }
        RowFiltered.notify_all();
        RowsFinished.notify_all();
        Join();
    }
};

TRowResampler::TRowResampler(int sourceWidth, int sourceHeight, int newWidth, int newHeight, uint8_t filter)
    : d(std::make_unique<State>()) {
    // The decoder keeps a core busy and the workers take others; the caller joins them at the end.
    // Filtering a target pixel costs about twice what decoding a source pixel does, so the workers that
    // keep up with the decoder are about twice as many as target pixels per source pixel, and one more
    // to spare: more would only wait, and be woken, for the decoder's rows.
    const double targetPerSource =
        static_cast<double>(newWidth) * newHeight /
        (static_cast<double>(std::max(1, sourceWidth)) * std::max(1, sourceHeight));
    const int keepUp = static_cast<int>(std::min(std::ceil(2 * targetPerSource), 64.0)) + 1;
    const int workers =
        std::max(1, std::min({ResampleThreads(newWidth, newHeight), ImageCoreCount() - 1, keepUp}));
    d->Init(sourceWidth, sourceHeight, newWidth, newHeight, filter, workers, nullptr);
    try {
        d->StartWorkers(workers);
        // The decoder waits for the workers: without one it would wait for ever.
        if (d->Workers.empty())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "No thread for the resampler");
    } catch (...) {
        d->Stop();
        throw;
    }
}

TRowResampler::~TRowResampler() {
    d->Stop();
}

bool TRowResampler::Reads(int y) const {
    return y >= 0 && y < d->SourceHeight && d->Rank[static_cast<size_t>(y)] >= 0;
}

int TRowResampler::NextRowRead(int y) const {
    const auto next = std::lower_bound(d->Read.begin(), d->Read.end(), y);
    return next == d->Read.end() ? d->SourceHeight : *next;
}

std::vector<int> TRowResampler::ColumnsRead() const {
    return PositionsRead(d->Ax);
}

uint8_t* TRowResampler::SourceRow(int y) {
    if (!Reads(y)) return d->Discard.data();
    // The slot held the row RingRows ranks above: every target row still to finish must read only
    // later rows.
    const int rank = d->Rank[static_cast<size_t>(y)];
    if (rank >= d->RingRows) {
        std::unique_lock<std::mutex> lock(d->Lock);
        State::WaitFor(d->RowsFinished, d->FinishedWaiters, lock,
                       [&] { return d->SlotsFree(rank, d->RingRows); });
    }
    return d->Source.Rows[static_cast<size_t>(y)];
}

void TRowResampler::RowsDone(int count) {
    std::lock_guard<std::mutex> lock(d->Lock);
    d->Delivered = std::max(d->Delivered, std::min(count, d->SourceHeight));
    d->WakeArrivals();
}

QImage TRowResampler::Finish() {
    RowsDone(d->SourceHeight);
    d->Work();
    d->Join();
    d->Ring.Reset();
    d->Filtered.Reset();
    return std::move(d->Target);
}

bool ResampleBitmap(QImage& bitmap, int newWidth, int newHeight, uint8_t filter) {
    if (!IsBitmap24(bitmap) || filter > rfLagrange) return false;
    // The same rows as a decoder's, all of them there from the start; the caller works too.
    TRowResampler::State state;
    const int threads = ResampleThreads(newWidth, newHeight);
    state.Init(bitmap.width(), bitmap.height(), newWidth, newHeight, filter, threads, &bitmap);
    state.StartWorkers(threads - 1);
    state.Work();
    state.Join();
    state.Filtered.Reset();
    bitmap = std::move(state.Target);
    return true;
}
