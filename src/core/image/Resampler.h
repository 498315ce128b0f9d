#pragma once
// The resampler: a 24-bit bitmap resized with one of the nine filters, byte for byte what the
// per-pixel extended-precision arithmetic of the filter gives (see the .cpp).

#include "core/image/Bitmap24.h"
#include "core/image/Filters.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

// Resizes a 24-bit bitmap to newWidth x newHeight with one of the nine filters. On success the
// caller's bitmap is replaced by the new one and true is returned; a bitmap of any other format (or a
// filter number above 8) gives false and the bitmap stays as it was. A new width or height below 1
// raises EConvertError before anything changes. Every byte equals what the per-pixel
// extended-precision arithmetic of the filter gives (see the .cpp).
bool ResampleBitmap(QImage& bitmap, int newWidth, int newHeight, uint8_t filter);

// ResampleBitmap on a picture that is still being decoded: the decoder writes its rows, top to
// bottom, into the rows SourceRow hands out and says with RowsDone how many are complete; each source
// row a target row reads is filtered horizontally once, on a worker thread, as soon as it is there,
// and each target row is combined from those once they are. The bytes are those of ResampleBitmap.
// Only a window of source rows is kept, never the whole picture; rows no target row reads (Reads) may
// be skipped by the decoder.
class TRowResampler {
public:
    // Rows a decoder may ask for at once (SourceRow for rows RowsDone has not yet been told of).
    static constexpr int kMaxBatchRows = 16;

    // Raises EConvertError for a new size below 1 or a bitmap that cannot be made.
    TRowResampler(int sourceWidth, int sourceHeight, int newWidth, int newHeight, uint8_t filter);
    // Stops the workers; a picture not finished is given up.
    ~TRowResampler();
    TRowResampler(const TRowResampler&) = delete;
    TRowResampler& operator=(const TRowResampler&) = delete;

    // Whether a target row reads source row y.
    bool Reads(int y) const;
    // The first source row from y on that a target row reads; the source height when none is left.
    int NextRowRead(int y) const;
    // The source columns a target pixel reads, ascending, each once: a decoder may leave the others
    // of a row unwritten.
    std::vector<int> ColumnsRead() const;
    // Where source row y is to be written (rows asked for in order, at most kMaxBatchRows ahead of
    // RowsDone); waits while the row it takes the place of is still being read. A row no target row
    // reads goes to a scratch row.
    uint8_t* SourceRow(int y);
    // Source rows [0, count) are complete (or not needed).
    void RowsDone(int count);
    // Waits for the last target row, working on the rows left meanwhile, and hands over the new bitmap.
    QImage Finish();

private:
    struct State;
    std::unique_ptr<State> d;
    friend bool ResampleBitmap(QImage& bitmap, int newWidth, int newHeight, uint8_t filter);
};
