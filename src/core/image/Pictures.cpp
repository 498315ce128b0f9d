#include "Pictures.h"

#include "Exceptions.h"
#include "Paths.h"
#include "VCLImageUtils.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <jpeglib.h>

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
// as the image plugins do, and nothing is printed.
void JpegMessage(j_common_ptr, int) {}

void JpegProgress(j_common_ptr cinfo) {
    const auto* info = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (cinfo->is_decompressor && info->input_scan_number > kMaxProgressiveScans) {
        auto* errors = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        std::snprintf(errors->Message, sizeof errors->Message,
                      "Progressive JPEG image has more than %d scans", kMaxProgressiveScans);
        std::longjmp(errors->Jump, 1);
    }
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
    uint8_t Filter = rfNearest;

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
        }
        return true;
    }

    // Inverted CMYK as photo editors write it, to blue, green, red the way the image plugins do.
    void StoreCmykRow(int y) noexcept {
        const uchar* in = CmykRow.data();
        uchar* out = Bitmap.scanLine(y);
        for (int x = 0; x < Bitmap.width(); ++x, in += 4, out += 3) {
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

// Decodes job.File into job.Bitmap. Only plain C objects live in this frame (see JpegJob).
bool DecodeJpeg(JpegJob& job) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&errors.Manager);
    errors.Manager.error_exit = JpegErrorExit;
    errors.Manager.emit_message = JpegMessage;
    errors.Message[0] = '\0';
    progress.progress_monitor = JpegProgress;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        job.Error = QString::fromLocal8Bit(errors.Message);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    info.mem->max_memory_to_use = static_cast<long>(std::min<qint64>(AllocationLimitBytes(), LONG_MAX));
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
    job.SetDensity(info.density_unit, info.X_density, info.Y_density);
    jpeg_start_decompress(&info);
    const int rows = job.Bitmap.height();
    if (job.SourceRows.empty()) {
        while (info.output_scanline < info.output_height) {
            const JDIMENSION y = info.output_scanline;
            if (cmyk) {
                JSAMPROW line = job.CmykRow.data();
                jpeg_read_scanlines(&info, &line, 1);
                job.StoreCmykRow(static_cast<int>(y));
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
            if (cmyk) job.StoreCmykRow(y);
        }
    }
    // The rest of the file (or of a picture only partly wanted) is not needed.
    jpeg_destroy_decompress(&info);
    return true;
}

QImage ReadJpeg(const QString& fileName, QSize thumbnail, uint8_t filter, QSize* pictureSize) {
    JpegJob job;
    job.Thumbnail = thumbnail;
    job.Filter = filter;
    job.File = std::fopen(QFile::encodeName(fileName).constData(), "rb");
    if (!job.File) throw EConvertError(QString::fromLocal8Bit(std::strerror(errno)));
    const bool decoded = DecodeJpeg(job);
    std::fclose(job.File);
    if (!decoded) throw EConvertError(job.Error);
    if (pictureSize) *pictureSize = job.PictureSize;
    if (!job.SourceRows.empty()) return job.ResampleThumbnail();
    return std::move(job.Bitmap);
}

bool IsJpeg(const QByteArray& format) {
    return format.compare("jpeg", Qt::CaseInsensitive) == 0 || format.compare("jpg", Qt::CaseInsensitive) == 0;
}

} // namespace

QImage ReadPicture(const QString& fileName, const QByteArray& format) {
    if (IsJpeg(format)) return ReadJpeg(fileName, QSize(), rfNearest, nullptr);
    QImageReader reader(fileName, format);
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
    if (picture.hasAlphaChannel()) picture.convertTo(QImage::Format_RGB32);
    picture.convertTo(kBitmap24Format);
    if (picture.isNull() || picture.format() != kBitmap24Format)
        throw EConvertError(QStringLiteral("Cannot convert the picture to 24 bits"));
    return picture;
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
