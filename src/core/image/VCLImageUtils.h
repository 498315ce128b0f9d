#pragma once
// Bitmap helpers for the wallpaper composer and the previews: the nine-filter resampler, a row view of
// 24-bit bitmaps, the byte clamp, copying and drawing at a constant opacity.
//
// A "24-bit bitmap" is a QImage of format QImage::Format_BGR888: three bytes per pixel in the order
// blue, green, red. Pictures are converted to it right after decoding; every other format is left
// alone by the resampler.

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

using TBitmap = QImage;

// The format the image code works on.
inline constexpr QImage::Format kBitmap24Format = QImage::Format_BGR888;

inline bool IsBitmap24(const QImage& bitmap) {
    return !bitmap.isNull() && bitmap.format() == kBitmap24Format;
}

// The cores the image code spreads a picture's work over (1 to 8).
int ImageCoreCount();

// Runs work(k) for every k in [0, count): k = 0 on the calling thread, each other k on a thread of its
// own (on the calling thread when no thread can be had), and returns when all are done.
void RunOnThreads(int count, const std::function<void(int)>& work);

// Runs work(begin, end) over [0, count) split into at most `threads` even bands (RunOnThreads).
void InBands(int count, int threads, const std::function<void(int, int)>& work);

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

// Resizes a 24-bit bitmap to newWidth x newHeight with one of the nine filters. On success the
// caller's bitmap is replaced by the new one and true is returned; a bitmap of any other format (or a
// filter number above 8) gives false and the bitmap stays as it was. A new width or height below 1
// raises EConvertError before anything changes. Every byte equals what the per-pixel
// extended-precision arithmetic of the filter gives (see the .cpp).
bool ResampleBitmap(QImage& bitmap, int newWidth, int newHeight, uint8_t filter);

// ResampleBitmap on a picture that is still being decoded: the decoder writes its rows, top to
// bottom, into the rows SourceRow hands out and says with RowsDone how many are complete; each target
// row is computed on a worker thread as soon as the source rows its filter reads are there. The bytes
// are those of ResampleBitmap. Only a window of source rows is kept, never the whole picture.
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

    // Where source row y is to be written (rows asked for in order, at most kMaxBatchRows ahead of
    // RowsDone); waits while the row it takes the place of is still being read.
    uint8_t* SourceRow(int y);
    // Source rows [0, count) are complete.
    void RowsDone(int count);
    // Waits for the last target row and hands over the new bitmap.
    QImage Finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

// ResampleBitmap from a view of the source's rows: only the rows SourceRowsRead names need to be
// there (the others may be null), so a decoder that knows them need not produce the others. Returns
// the new bitmap; raises EConvertError as ResampleBitmap does.
QImage ResampleBitmapRows(const TBmpData24& source, int newWidth, int newHeight, uint8_t filter);

// The source rows (or columns) that ResampleBitmap with this filter reads for targetSize rows out of
// sourceSize, ascending, each once.
std::vector<int> SourceRowsRead(int sourceSize, int targetSize, uint8_t filter);

// A copy of the picture with its size and pixel format (tests hold that the copy owns its pixels).
QImage CloneBitmap(const QImage& graphic);

// A canvas of the given size filled with the colour, the 24-bit bitmap drawn on it at its own size
// with its top-left corner at half the size difference (truncated toward zero; a larger bitmap is cut
// on both sides): the same pixels as DrawBitmapAlpha at 100 % onto the filled canvas, each byte
// written once, and the resolution of a new bitmap. A 24-bit bitmap of exactly the canvas's size
// covers it all and is returned itself. Raises EConvertError when the canvas cannot be made.
QImage CenterOnBackground(QImage bitmap, QSize size, QRgb colour);

// Draws the bitmap at its own size with its top-left corner at (x, y) at a constant opacity
// (percent 0..100; the bitmap's own alpha is ignored). Parts outside the canvas are clipped. False
// when the canvas cannot be drawn on.
bool DrawBitmapAlpha(QPainter& canvas, int x, int y, const QImage& bitmap, float percent);
