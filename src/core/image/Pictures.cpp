#include "core/image/Pictures.h"

#include "core/Exceptions.h"
#include "core/Paths.h"
#include "core/data/tConfig.h"
#include "core/image/Bitmap24.h"
#include "core/image/Filters.h"
#include "core/image/ImageThreads.h"
#include "core/image/LargeBuffer.h"
#include "core/image/Resampler.h"
#include "core/image/SparseJpeg.h"
#include "core/types/TColor.h"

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
// After jpeglib.h, which it needs.
#include <jerror.h>

QByteArray WallpaperPictureFormat(const QString& fileName) {
    const QString ext = ExtractFileExt(fileName).toUpper();
    if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG")) return QByteArrayLiteral("jpeg");
    if (ext == QLatin1String(".PNG")) return QByteArrayLiteral("png");
    if (ext == QLatin1String(".BMP")) return QByteArrayLiteral("bmp");
    return {};
}

namespace {

// JPEG pictures are decoded by libjpeg-turbo straight into the 24-bit bitmap: no 32-bit picture first
// and no conversion after, which is most of what a wallpaper change costs. A picture that is resampled
// (a wallpaper, a thumbnail) is never held whole: one decoder hands its rows to the row resampler,
// which works on other cores meanwhile, and skips the rows no target row reads; a thumbnail, which
// reads a few columns too, keeps only the blocks of those (SparseJpeg.h). Every row of the
// file is entropy-decoded once.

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

// The file as the decoder reads it: in pieces of 256 KiB. The decoder's fast Huffman path needs the
// whole of a block group's largest possible coding in its buffer; with the library's own file reader
// (4 KiB at a time) three quarters of every piece went through the slow path. At the end of the file
// the decoder is warned and given an end marker, and an empty file is an error, as that reader does.
struct JpegFileSource {
    jpeg_source_mgr Manager; // first, so that the decoder's pointer is this one's
    FILE* File = nullptr;
    unsigned char* Buffer = nullptr;
    size_t Size = 0;
    bool StartOfFile = true;

    static JpegFileSource& Of(j_decompress_ptr cinfo) {
        return *reinterpret_cast<JpegFileSource*>(cinfo->src);
    }

    static void Init(j_decompress_ptr cinfo) { Of(cinfo).StartOfFile = true; }

    static boolean Fill(j_decompress_ptr cinfo) {
        JpegFileSource& source = Of(cinfo);
        size_t bytes = std::fread(source.Buffer, 1, source.Size, source.File);
        if (bytes == 0) {
            if (source.StartOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
            WARNMS(cinfo, JWRN_JPEG_EOF);
            source.Buffer[0] = 0xFF;
            source.Buffer[1] = JPEG_EOI;
            bytes = 2;
        }
        source.Manager.next_input_byte = source.Buffer;
        source.Manager.bytes_in_buffer = bytes;
        source.StartOfFile = false;
        return TRUE;
    }

    static void Skip(j_decompress_ptr cinfo, long count) {
        if (count <= 0) return;
        jpeg_source_mgr& manager = Of(cinfo).Manager;
        while (static_cast<size_t>(count) > manager.bytes_in_buffer) {
            count -= static_cast<long>(manager.bytes_in_buffer);
            Fill(cinfo);
        }
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= static_cast<size_t>(count);
    }

    static void Term(j_decompress_ptr) {}

    // Makes this the decoder's source of the file's bytes, read into buffer.
    void Attach(jpeg_decompress_struct& info, FILE* file, std::vector<unsigned char>& buffer) {
        File = file;
        Buffer = buffer.data();
        Size = buffer.size();
        Manager.init_source = Init;
        Manager.fill_input_buffer = Fill;
        Manager.skip_input_data = Skip;
        Manager.resync_to_restart = jpeg_resync_to_restart;
        Manager.term_source = Term;
        Manager.next_input_byte = nullptr;
        Manager.bytes_in_buffer = 0;
        info.src = &Manager;
    }
};

// Everything of one decoding that is C++: it lives outside the function that calls setjmp, so a jump
// back from inside the library skips no constructor or destructor.
struct JpegJob {
    // Read as the decoder goes: a file is never mapped into memory, where another program cutting it
    // short while it is decoded would end this one.
    FILE* File = nullptr;
    JpegFileSource Source;
    std::vector<unsigned char> SourceBuffer = std::vector<unsigned char>(256 << 10);
    // Resampled as it is decoded: the size for the picture's own size (an invalid size keeps the
    // picture as it is) and the filter.
    std::function<QSize(QSize)> Plan;
    uint8_t Filter = rfNearest;
    std::unique_ptr<TRowResampler> Stream;
    SparseJpegPtr Sparse;

    QSize PictureSize;
    QImage Bitmap;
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
            Bitmap = NewLargeBitmap(width, height, kBitmap24Format);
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
};

// Decodes job.File into job.Bitmap or through job.Stream. Only plain C objects live in this frame
// (see JpegJob).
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
    job.Source.Attach(info, job.File, job.SourceBuffer);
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
    jpeg_start_decompress(&info);
    const int height = job.PictureSize.height();
    if (job.Stream && !cmyk) job.Sparse = StartSparse(info, *job.Stream);
    if (job.Sparse) {
        DecodeSparse(*job.Sparse, info, *job.Stream);
        jpeg_destroy_decompress(&info);
        return true;
    }
    if (job.Stream) {
        TRowResampler& stream = *job.Stream;
        int y = 0;
        while (y < height) {
            if (!stream.Reads(y)) {
                // Rows no target pixel comes from are skipped, not decoded into pixels.
                const int next = stream.NextRowRead(y);
                if (next >= height) break;
                jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(next - y));
                y = next;
                continue;
            }
            if (cmyk) {
                JSAMPROW line = job.CmykRow.data();
                if (jpeg_read_scanlines(&info, &line, 1) != 1) break;
                job.StoreCmykRow(stream.SourceRow(y));
                stream.RowsDone(++y);
                continue;
            }
            // A batch of rows that are read; the resampler works on the rows above meanwhile.
            JSAMPROW lines[TRowResampler::kMaxBatchRows];
            int count = 0;
            while (count < TRowResampler::kMaxBatchRows && y + count < height && stream.Reads(y + count)) {
                lines[count] = stream.SourceRow(y + count);
                ++count;
            }
            // The decoder gives a row group (two rows, as a rule) a call: the batch is filled first, so
            // that the resampler's threads are woken once for it.
            int read = 0;
            while (read < count) {
                const JDIMENSION rows =
                    jpeg_read_scanlines(&info, lines + read, static_cast<JDIMENSION>(count - read));
                if (rows == 0) break;
                read += static_cast<int>(rows);
            }
            if (read == 0) break;
            y += read;
            stream.RowsDone(y);
        }
    } else {
        while (info.output_scanline < info.output_height) {
            const JDIMENSION y = info.output_scanline;
            if (cmyk) {
                JSAMPROW line = job.CmykRow.data();
                jpeg_read_scanlines(&info, &line, 1);
                job.StoreCmykRow(job.Bitmap.scanLine(static_cast<int>(y)));
            } else if (jpeg_read_scanlines(&info, &job.Lines[y], info.output_height - y) == 0) {
                break;
            }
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

QImage ReadJpeg(const QString& fileName, QSize* pictureSize, const std::function<QSize(QSize)>& plan,
                uint8_t filter) {
    JpegJob job;
    job.Plan = plan;
    job.Filter = filter;
    const int fd = OpenPictureFile(fileName);
    job.File = ::fdopen(fd, "rb");
    if (!job.File) {
        ::close(fd);
        throw EConvertError(QString::fromLocal8Bit(std::strerror(errno)));
    }
    const bool decoded = DecodeJpeg(job);
    std::fclose(job.File);
    if (!decoded) throw EConvertError(job.Error);
    if (pictureSize) *pictureSize = job.PictureSize;
    if (job.Stream) return job.Stream->Finish();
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

qint64 ImageAllocationLimitBytes() {
    return AllocationLimitBytes();
}

QImage ReadPicture(const QString& fileName, const QByteArray& format) {
    if (IsJpeg(format)) return ReadJpeg(fileName, nullptr, {}, rfNearest);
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
    return ReadJpeg(fileName, nullptr, plan, filter);
}

QImage ReadThumbnail24(const QString& fileName, const QByteArray& format, QSize size, QSize* pictureSize,
                       uint8_t filter) {
    // Only the rows the filter reads, each at full width, so the pixels are those of the whole picture
    // resampled.
    if (IsJpeg(format) && !size.isEmpty() && filter <= rfLagrange)
        return ReadJpeg(
            fileName, pictureSize, [size](QSize) { return size; }, filter);
    QImage picture = ReadBitmap24(fileName, format);
    if (pictureSize) *pictureSize = picture.size();
    ResampleBitmap(picture, size.width(), size.height(), filter);
    return picture;
}
