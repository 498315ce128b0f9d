#include "core/image/Pictures.h"

#include "core/Exceptions.h"
#include "core/Paths.h"
#include "core/data/tConfig.h"
#include "core/image/TColor.h"
#include "core/image/VCLImageUtils.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray WallpaperPictureFormat(const QString& fileName) {
    const QString ext = ExtractFileExt(fileName).toUpper();
    if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG")) return QByteArrayLiteral("jpeg");
    if (ext == QLatin1String(".PNG")) return QByteArrayLiteral("png");
    if (ext == QLatin1String(".BMP")) return QByteArrayLiteral("bmp");
    return {};
}

namespace {

// JPEG pictures are decoded by libjpeg-turbo straight into the 24-bit bitmap: no 32-bit picture first
// and no conversion after, which is most of what a wallpaper change costs. Thumbnails go through the
// same decoder and only have the rows the Nearest filter takes produced.

// What a JPEG may cost: the same allocation limit as the image plugins, for the bitmap and, on its
// own, for the decoder's working memory (a progressive picture keeps all its coefficients).
qint64 AllocationLimitBytes() {
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? qint64{megabytes} << 20 : std::numeric_limits<qint64>::max();
}

// A progressive picture can be made of thousands of tiny scans, each one a pass over the whole
// picture: more than this is not a photo but a way to keep the program busy.
constexpr int kMaxProgressiveScans = 500;

struct JpegErrorManager {
    jpeg_error_mgr Manager;
    jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->Message);
    std::longjmp(errors->Jump, 1);
}

// Damaged data is only a warning: what can be decoded is kept (the rest of a cut-off picture grey),
// as the image plugins do, and nothing is printed. Warnings are counted.
void JpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ++cinfo->err->num_warnings;
}

void JpegProgress(j_common_ptr cinfo) {
    const auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && info->input_scan_number > kMaxProgressiveScans) {
        auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        std::snprintf(errors->Message, sizeof errors->Message,
                      "Progressive JPEG image has more than %d scans", kMaxProgressiveScans);
        std::longjmp(errors->Jump, 1);
    }
}

// A decompressor's errors end in a jump back to the caller's setjmp, its warnings are counted and a
// hostile number of scans is refused. Called before setjmp; CreateJpegDecompressor after it.
void SetJpegErrorHandling(jpeg_decompress_struct& info, JpegErrorManager& errors,
                          jpeg_progress_mgr& progress) {
    info.err = jpeg_std_error(&errors.Manager);
    errors.Manager.error_exit = JpegErrorExit;
    errors.Manager.emit_message = JpegMessage;
    errors.Message[0] = '\0';
    progress.progress_monitor = JpegProgress;
}

void CreateJpegDecompressor(jpeg_decompress_struct& info, jpeg_progress_mgr& progress) {
    jpeg_create_decompress(&info);
    info.progress = &progress;
    info.mem->max_memory_to_use = static_cast<long>(std::min<qint64>(AllocationLimitBytes(), LONG_MAX));
}

// Everything of one decoding that is C++: it lives outside the function that calls setjmp, so a jump
// back from inside the library skips no constructor or destructor.
struct JpegJob {
    // Read as the decoder goes: a file is never mapped into memory, where another program cutting it
    // short while it is decoded would end this one.
    FILE* File = nullptr;
    // Thumbnail: only the rows a resampling to this size with this filter reads are decoded; empty
    // for the whole picture.
    QSize Thumbnail;
    // Whole picture resampled as it is decoded: the size for the picture's own size (an invalid size
    // keeps the picture as it is) and the filter.
    std::function<QSize(QSize)> Plan;
    uint8_t Filter = rfNearest;
    std::unique_ptr<TRowResampler> Stream;

    // May the whole picture be decoded in bands on several cores (see DecodeJpegBand)?
    bool MayUseBands = true;
    // Set by DecodeJpeg when it left the decoding to the bands: the bitmap is made, its rows are not.
    bool Banded = false;

    QSize PictureSize;
    QImage Bitmap;
    std::vector<int> SourceRows; // the source row of each bitmap row (ascending)
    std::vector<uchar> CmykRow;
    std::vector<JSAMPROW> Lines;
    QString Error;

    // Sets up the bitmap once the picture's size is known; false (with Error) when it may not be made.
    bool Prepare(int width, int height, bool cmyk) noexcept {
        PictureSize = QSize(width, height);
        if (qint64{width} * height * 3 > AllocationLimitBytes()) {
            Error = QStringLiteral("The picture of %1 x %2 pixels is larger than the image allocation limit")
                        .arg(width)
                        .arg(height);
            return false;
        }
        try {
            const QSize target = Plan ? Plan(PictureSize) : QSize();
            if (target.isValid()) {
                Stream =
                    std::make_unique<TRowResampler>(width, height, target.width(), target.height(), Filter);
                if (cmyk) CmykRow.resize(static_cast<size_t>(width) * 4);
                return true;
            }
            if (Thumbnail.isEmpty()) {
                SourceRows.clear();
            } else {
                SourceRows = SourceRowsRead(height, Thumbnail.height(), Filter);
            }
            Bitmap = QImage(width, SourceRows.empty() ? height : static_cast<int>(SourceRows.size()),
                            kBitmap24Format);
            if (Bitmap.isNull()) {
                Error = QStringLiteral("Out of memory for a %1 x %2 bitmap").arg(width).arg(height);
                return false;
            }
            if (cmyk) CmykRow.resize(static_cast<size_t>(width) * 4);
            Lines.resize(static_cast<size_t>(Bitmap.height()));
            for (int y = 0; y < Bitmap.height(); ++y) Lines[static_cast<size_t>(y)] = Bitmap.scanLine(y);
        } catch (const std::bad_alloc&) {
            Error = QStringLiteral("Out of memory for a %1 x %2 bitmap").arg(width).arg(height);
            return false;
        } catch (const std::exception& e) {
            // The resampler's size check, or its threads that could not be started.
            Error = QString::fromUtf8(e.what());
            return false;
        }
        return true;
    }

    // Where the decoder writes picture row y.
    uchar* Row(int y) { return Stream ? Stream->SourceRow(y) : Bitmap.scanLine(y); }

    // Inverted CMYK as photo editors write it, to blue, green, red the way the image plugins do.
    void StoreCmykRow(uchar* out) noexcept {
        const uchar* in = CmykRow.data();
        for (int x = 0; x < PictureSize.width(); ++x, in += 4, out += 3) {
            const int k = in[3];
            out[0] = static_cast<uchar>(k * in[2] / 255);
            out[1] = static_cast<uchar>(k * in[1] / 255);
            out[2] = static_cast<uchar>(k * in[0] / 255);
        }
    }

    // The resolution the file gives, as the image plugins take it (dots per inch or per centimetre).
    void SetDensity(int unit, int x, int y) noexcept {
        if (unit == 1) {
            Bitmap.setDotsPerMeterX(int(100. * x / 2.54));
            Bitmap.setDotsPerMeterY(int(100. * y / 2.54));
        } else if (unit == 2) {
            Bitmap.setDotsPerMeterX(100 * x);
            Bitmap.setDotsPerMeterY(100 * y);
        }
    }

    // The thumbnail from the rows decoded, each standing at its place in the whole picture.
    QImage ResampleThumbnail() const {
        TBmpData24 rows(Bitmap);
        std::vector<uint8_t*> picture(static_cast<size_t>(PictureSize.height()), nullptr);
        for (size_t i = 0; i < SourceRows.size(); ++i)
            picture[static_cast<size_t>(SourceRows[i])] = rows.Rows[i];
        rows.Rows = std::move(picture);
        rows.Height = PictureSize.height();
        return ResampleBitmapRows(rows, Thumbnail.width(), Thumbnail.height(), Filter);
    }
};

// A large picture is decoded on several cores: each band of rows by a decompressor of its own over
// the same bytes, which first skips the rows above its band. Skipping still reads the entropy-coded
// data (it only leaves out the transforms and the colour conversion), so every row comes out exactly
// as decoding the picture from the top gives it. Only a picture of one scan is decoded so (a
// progressive one keeps all its coefficients in every decompressor), and only when every band
// decodes without a warning: a damaged picture is decoded again from the top in one piece, so that
// what the decoder makes of the damage is what it always made of it. A thumbnail's rows are shared
// out among the bands the same way.

// The share of decoding time that skipping a row costs (entropy decoding alone, 0.35 to 0.7 in
// photos): each band is shorter than the one above by this share, so that the bands end together.
constexpr double kSkipShare = 0.5;

constexpr long kMaxBandedFileBytes = 256L << 20;

int JpegBandCount(QSize picture) {
    // Below about a megapixel the threads cost more than they save.
    if (qint64{picture.width()} * picture.height() < (1 << 20)) return 1;
    return std::clamp(picture.height() / 64, 1, ImageCoreCount());
}

// The first row of each band and, last, the picture's height; bands start on a multiple of
// rowAlign (the decoder's row group).
std::vector<int> JpegBandEdges(int height, int bands, int rowAlign) {
    std::vector<double> share(static_cast<size_t>(bands));
    double total = 0, next = 1;
    for (double& s : share) {
        s = next;
        total += next;
        next *= 1 - kSkipShare;
    }
    std::vector<int> edges{0};
    double at = 0;
    for (int k = 0; k + 1 < bands; ++k) {
        at += share[static_cast<size_t>(k)] / total * height;
        const int edge = static_cast<int>(at) / rowAlign * rowAlign;
        if (edge > edges.back() && edge < height) edges.push_back(edge);
    }
    edges.push_back(height);
    return edges;
}

// One band's work: plain data, handed to DecodeJpegBand on its own thread.
struct JpegBand {
    const unsigned char* Data = nullptr;
    unsigned long Size = 0;
    QSize Picture;
    int First = 0, End = 0;    // rows [First, End)
    JSAMPROW* Lines = nullptr; // every row of the bitmap
    // A thumbnail's band: only bitmap lines [FirstLine, EndLine), of picture rows SourceRows[line].
    const int* SourceRows = nullptr;
    int FirstLine = 0, EndLine = 0;
    bool Clean = false; // decoded without an error or a warning
};

// Decodes rows [First, End) of the picture in band.Data. Only plain C objects live in this frame.
void DecodeJpegBand(JpegBand& band) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    SetJpegErrorHandling(info, errors, progress);
    band.Clean = false;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        return;
    }
    CreateJpegDecompressor(info, progress);
    jpeg_mem_src(&info, band.Data, band.Size);
    jpeg_read_header(&info, TRUE);
    if (static_cast<int>(info.image_width) != band.Picture.width() ||
        static_cast<int>(info.image_height) != band.Picture.height() || jpeg_has_multiple_scans(&info) ||
        info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        jpeg_destroy_decompress(&info);
        return;
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    bool complete = true;
    if (band.SourceRows) {
        for (int line = band.FirstLine; line < band.EndLine && complete; ++line) {
            const auto source = static_cast<JDIMENSION>(band.SourceRows[line]);
            if (source > info.output_scanline) jpeg_skip_scanlines(&info, source - info.output_scanline);
            complete = jpeg_read_scanlines(&info, &band.Lines[line], 1) == 1;
        }
    } else {
        if (band.First > 0) jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(band.First));
        while (static_cast<int>(info.output_scanline) < band.End) {
            const JDIMENSION y = info.output_scanline;
            if (jpeg_read_scanlines(&info, &band.Lines[y], static_cast<JDIMENSION>(band.End) - y) == 0) break;
        }
        complete = static_cast<int>(info.output_scanline) >= band.End;
    }
    band.Clean = complete && errors.Manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
}

// The whole picture into job.Bitmap (made by DecodeJpeg) in bands; false when a band was not clean
// (the picture is then decoded again in one piece).
bool DecodeJpegInBands(JpegJob& job) {
    // All bands read one copy of the file, read (not mapped) into memory: the same bytes for every
    // band, even when the file is replaced meanwhile.
    if (std::fseek(job.File, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(job.File);
    // A file far larger than its picture needs (data after its end) is left to the one decoder,
    // which reads it as it goes.
    if (size <= 0 || size > kMaxBandedFileBytes || std::fseek(job.File, 0, SEEK_SET) != 0) return false;
    std::vector<unsigned char> data;
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (std::fread(data.data(), 1, data.size(), job.File) != data.size()) return false;

    // The decoder's row group (16 rows for the usual 4:2:0 pictures): bands start on one.
    const std::vector<int> edges =
        JpegBandEdges(job.PictureSize.height(), JpegBandCount(job.PictureSize), 16);
    std::vector<JpegBand> bands;
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        JpegBand band;
        band.Data = data.data();
        band.Size = static_cast<unsigned long>(data.size());
        band.Picture = job.PictureSize;
        band.First = edges[k];
        band.End = edges[k + 1];
        band.Lines = job.Lines.data();
        if (!job.SourceRows.empty()) {
            // A thumbnail: the lines whose rows lie in the band (a band without any has no work).
            const auto rows = job.SourceRows.begin();
            band.SourceRows = job.SourceRows.data();
            band.FirstLine =
                static_cast<int>(std::lower_bound(rows, job.SourceRows.end(), band.First) - rows);
            band.EndLine = static_cast<int>(std::lower_bound(rows, job.SourceRows.end(), band.End) - rows);
            if (band.FirstLine == band.EndLine) continue;
        }
        bands.push_back(band);
    }
    if (bands.empty()) return true;
    RunOnThreads(static_cast<int>(bands.size()),
                 [&bands](int k) { DecodeJpegBand(bands[static_cast<size_t>(k)]); });
    return std::all_of(bands.begin(), bands.end(), [](const JpegBand& band) { return band.Clean; });
}

// Decodes job.File into job.Bitmap (or leaves it to the bands, job.Banded). Only plain C objects
// live in this frame (see JpegJob).
bool DecodeJpeg(JpegJob& job) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    SetJpegErrorHandling(info, errors, progress);
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        job.Error = QString::fromLocal8Bit(errors.Message);
        return false;
    }
    CreateJpegDecompressor(info, progress);
    jpeg_stdio_src(&info, job.File);
    jpeg_read_header(&info, TRUE);
    // The library converts every colour space to blue, green, red but CMYK (and YCCK, which it turns
    // into CMYK); those rows are converted here.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (!job.Prepare(static_cast<int>(info.image_width), static_cast<int>(info.image_height), cmyk)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!job.Stream) job.SetDensity(info.density_unit, info.X_density, info.Y_density);
    if (job.MayUseBands && !job.Stream && !cmyk && !jpeg_has_multiple_scans(&info) &&
        JpegBandCount(job.PictureSize) > 1) {
        job.Banded = true;
        jpeg_destroy_decompress(&info);
        return true;
    }
    jpeg_start_decompress(&info);
    const int rows = job.Bitmap.height();
    if (job.SourceRows.empty()) {
        while (info.output_scanline < info.output_height) {
            const JDIMENSION y = info.output_scanline;
            if (cmyk) {
                JSAMPROW line = job.CmykRow.data();
                jpeg_read_scanlines(&info, &line, 1);
                job.StoreCmykRow(job.Row(static_cast<int>(y)));
                if (job.Stream) job.Stream->RowsDone(static_cast<int>(y) + 1);
            } else if (job.Stream) {
                // The resampler works on the rows above while these are decoded.
                JSAMPROW lines[TRowResampler::kMaxBatchRows];
                const auto count = std::min<JDIMENSION>(TRowResampler::kMaxBatchRows, info.output_height - y);
                for (JDIMENSION i = 0; i < count; ++i) lines[i] = job.Row(static_cast<int>(y + i));
                const JDIMENSION read = jpeg_read_scanlines(&info, lines, count);
                job.Stream->RowsDone(static_cast<int>(y + read));
            } else {
                jpeg_read_scanlines(&info, &job.Lines[y], info.output_height - y);
            }
        }
    } else {
        for (int y = 0; y < rows; ++y) {
            const auto source = static_cast<JDIMENSION>(job.SourceRows[static_cast<size_t>(y)]);
            // Rows no thumbnail pixel comes from are skipped, not decoded into pixels.
            if (source > info.output_scanline) jpeg_skip_scanlines(&info, source - info.output_scanline);
            JSAMPROW line = cmyk ? job.CmykRow.data() : job.Lines[static_cast<size_t>(y)];
            jpeg_read_scanlines(&info, &line, 1);
            if (cmyk) job.StoreCmykRow(job.Bitmap.scanLine(y));
        }
    }
    // The rest of the file (or of a picture only partly wanted) is not needed.
    jpeg_destroy_decompress(&info);
    return true;
}

// Every reader of a listed picture opens it here, and only a regular file: a FIFO would keep open()
// waiting until some other program writes to it, a device such as /dev/zero never ends, and a folder
// is no picture. Opening does not wait (O_NONBLOCK); the kind is checked on what was opened, and
// reading then waits as usual. Raises EConvertError.
int OpenPictureFile(const QString& fileName) {
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw EConvertError(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        throw EConvertError(QStringLiteral("Not a regular file"));
    }
    return fd;
}

QImage ReadJpeg(const QString& fileName, QSize thumbnail, uint8_t filter, QSize* pictureSize,
                const std::function<QSize(QSize)>& plan = {}) {
    JpegJob job;
    job.Thumbnail = thumbnail;
    job.Plan = plan;
    job.Filter = filter;
    const int fd = OpenPictureFile(fileName);
    job.File = ::fdopen(fd, "rb");
    if (!job.File) {
        ::close(fd);
        throw EConvertError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    bool decoded = DecodeJpeg(job);
    if (decoded && job.Banded && !DecodeJpegInBands(job)) {
        job.Banded = false;
        job.MayUseBands = false;
        job.Bitmap = QImage();
        decoded = std::fseek(job.File, 0, SEEK_SET) == 0 && DecodeJpeg(job);
        if (!decoded && job.Error.isEmpty()) job.Error = QString::fromLocal8Bit(std::strerror(errno));
    }
    std::fclose(job.File);
    if (!decoded) throw EConvertError(job.Error);
    if (pictureSize) *pictureSize = job.PictureSize;
    if (job.Stream) return job.Stream->Finish();
    if (!job.SourceRows.empty()) return job.ResampleThumbnail();
    return std::move(job.Bitmap);
}

// A translucent picture as it shows over the wallpaper background colour, each channel
// (colour x alpha + background x (255 - alpha)) / 255 rounded to the nearest: a fully transparent pixel
// is the background, an opaque one its own colour. Every picture with an alpha channel comes here (a
// PNG with alpha, grey and alpha or a palette with transparent entries, a 32-bit BMP with an alpha mask),
// always as non-premultiplied 8-bit channels.
QImage BlendOverBackground(const QImage& picture, TColor background) {
    const QColor colour = TColorToQColor(background);
    // The bitmap's byte order: blue, green, red.
    const int under[3] = {colour.blue(), colour.green(), colour.red()};
    const auto blend = [&under](QRgb pixel, uchar* out) {
        const int alpha = qAlpha(pixel);
        const int over[3] = {qBlue(pixel), qGreen(pixel), qRed(pixel)};
        // Most pixels of a picture with transparency are opaque or fully transparent: those are
        // the picture's colour or the background's as they are.
        if (alpha == 255) {
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uchar>(over[c]);
        } else if (alpha == 0) {
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uchar>(under[c]);
        } else {
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uchar>((over[c] * alpha + under[c] * (255 - alpha) + 127) / 255);
        }
    };
    const auto newBitmap = [&picture] {
        QImage bitmap(picture.size(), kBitmap24Format);
        if (bitmap.isNull())
            throw EConvertError(QStringLiteral("Out of memory for a %1 x %2 bitmap")
                                    .arg(picture.width())
                                    .arg(picture.height()));
        bitmap.setDotsPerMeterX(picture.dotsPerMeterX());
        bitmap.setDotsPerMeterY(picture.dotsPerMeterY());
        bitmap.setColorSpace(picture.colorSpace());
        return bitmap;
    };
    const int width = picture.width();

    const QImage::Format format = picture.format();
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
        format == QImage::Format_MonoLSB) {
        // A palette picture: its at most 256 colours are blended once. Each index's colour is the one
        // the conversion to 32 bits gives it (an index the palette lacks included).
        // A one-bit picture's pixels are its bits, indices 0 and 1 of the palette the conversion to
        // 8 bits gives it.
        const QList<QRgb> palette =
            format == QImage::Format_Indexed8
                ? picture.colorTable()
                : picture.copy(0, 0, 1, 1).convertToFormat(QImage::Format_Indexed8).colorTable();
        QImage indices(256, 1, QImage::Format_Indexed8);
        for (int i = 0; i < 256; ++i) indices.scanLine(0)[i] = static_cast<uchar>(i);
        indices.setColorTable(palette);
        const QImage colours = indices.convertToFormat(QImage::Format_ARGB32);
        if (colours.isNull()) throw EConvertError(QStringLiteral("Cannot convert the picture to 24 bits"));
        uchar table[256][3];
        for (int i = 0; i < 256; ++i)
            blend(reinterpret_cast<const QRgb*>(colours.constScanLine(0))[i], table[i]);
        QImage bitmap = newBitmap();
        for (int y = 0; y < picture.height(); ++y) {
            const uchar* in = picture.constScanLine(y);
            uchar* out = bitmap.scanLine(y);
            if (format == QImage::Format_Indexed8) {
                for (int x = 0; x < width; ++x, out += 3) std::memcpy(out, table[in[x]], 3);
            } else {
                const bool lowBitFirst = format == QImage::Format_MonoLSB;
                for (int x = 0; x < width; ++x, out += 3) {
                    const int shift = lowBitFirst ? x & 7 : 7 - (x & 7);
                    std::memcpy(out, table[(in[x >> 3] >> shift) & 1], 3);
                }
            }
        }
        return bitmap;
    }

    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    if (source.isNull()) throw EConvertError(QStringLiteral("Cannot convert the picture to 24 bits"));
    QImage bitmap = newBitmap();
    // A large picture is blended in bands of rows on several cores.
    const uchar* const sourceBits = source.constBits();
    const qsizetype sourceLine = source.bytesPerLine();
    uchar* const bits = bitmap.bits();
    const qsizetype line = bitmap.bytesPerLine();
    const auto blendRows = [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(sourceBits + y * sourceLine);
            uchar* out = bits + y * line;
            for (int x = 0; x < width; ++x, out += 3) blend(in[x], out);
        }
    };
    // A band of at least 32k pixels: below that a thread costs more than it saves.
    const int height = source.height();
    InBands(height,
            static_cast<int>(std::clamp<qint64>(qint64{width} * height / (32 << 10), 1, ImageCoreCount())),
            blendRows);
    return bitmap;
}

bool IsJpeg(const QByteArray& format) {
    return format.compare("jpeg", Qt::CaseInsensitive) == 0 ||
           format.compare("jpg", Qt::CaseInsensitive) == 0;
}

} // namespace

QImage ReadPicture(const QString& fileName, const QByteArray& format) {
    if (IsJpeg(format)) return ReadJpeg(fileName, QSize(), rfNearest, nullptr);
    const int fd = OpenPictureFile(fileName);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EConvertError(file.errorString());
    }
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (picture.isNull()) throw EConvertError(reader.errorString());
    // The reader takes "@2x" in a file name as a device-pixel ratio; pixels are what count here.
    picture.setDevicePixelRatio(1.0);
    return picture;
}

QImage ReadBitmap24(const QString& fileName, const QByteArray& format) {
    QImage picture = ReadPicture(fileName, format);
    if (picture.hasAlphaChannel()) picture = BlendOverBackground(picture, AppConfig.WallpaperBackground);
    picture.convertTo(kBitmap24Format);
    if (picture.isNull() || picture.format() != kBitmap24Format)
        throw EConvertError(QStringLiteral("Cannot convert the picture to 24 bits"));
    return picture;
}

QImage ReadJpegResampled(const QString& fileName, const std::function<QSize(QSize)>& plan, uint8_t filter) {
    return ReadJpeg(fileName, QSize(), filter, nullptr, plan);
}

QImage ReadThumbnail24(const QString& fileName, const QByteArray& format, QSize size, QSize* pictureSize,
                       uint8_t filter) {
    // Only the rows the filter reads, each at full width, so the pixels are those of the whole picture
    // resampled.
    if (IsJpeg(format) && !size.isEmpty() && filter <= rfLagrange)
        return ReadJpeg(fileName, size, filter, pictureSize);
    QImage picture = ReadBitmap24(fileName, format);
    if (pictureSize) *pictureSize = picture.size();
    ResampleBitmap(picture, size.width(), size.height(), filter);
    return picture;
}
