// The picture decoder: JPEG files of every kind a camera or an editor writes decode into the 24-bit
// bitmap with the pixels the image plugins give, thumbnails hold exactly the pixels of the whole
// picture resampled, and pictures too large or too costly to decode are refused, not attempted.
#include "PeakMemory.h"
#include "core/Exceptions.h"
#include "core/image/Bitmap24.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"
#include "core/image/SparseJpeg.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace {

enum class Kind { Colour, Grey, Cmyk };

struct JpegOptions {
    Kind kind = Kind::Colour;
    int hSampling = 2, vSampling = 2; // of the first component; the others take 1 x 1
    bool progressive = false;
    int orientation = 0; // an EXIF orientation tag when not 0
    bool tooManyScans = false;
    int restartRows = 0; // restart markers every so many MCU rows when not 0
};

// An EXIF block holding only the orientation tag.
QByteArray ExifOrientation(int orientation) {
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("II*\0\x08\0\0\0", 8);          // little-endian TIFF header, first IFD at 8
    exif += QByteArray("\x01\0", 2);                   // one entry
    exif += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8); // 0x0112 Orientation, SHORT, count 1
    exif += static_cast<char>(orientation);
    exif += QByteArray("\0\0\0\0\0\0", 6); // value padding, no next IFD
    return exif;
}

// Writes the picture with libjpeg itself, so every kind of file can be made: sampling, progressive,
// CMYK, an EXIF orientation, a hostile number of scans.
QByteArray EncodeJpeg(const QImage& picture, const JpegOptions& options) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = options.kind == Kind::Colour ? 3 : options.kind == Kind::Grey ? 1 : 4;
    info.in_color_space = options.kind == Kind::Colour ? JCS_RGB
                          : options.kind == Kind::Grey ? JCS_GRAYSCALE
                                                       : JCS_CMYK;
    jpeg_set_defaults(&info);
    info.density_unit = 1; // 72 dots per inch
    info.X_density = info.Y_density = 72;
    jpeg_set_quality(&info, 90, TRUE);
    info.restart_in_rows = options.restartRows;
    if (options.kind == Kind::Colour) {
        info.comp_info[0].h_samp_factor = options.hSampling;
        info.comp_info[0].v_samp_factor = options.vSampling;
    }
    std::vector<jpeg_scan_info> scans;
    if (options.tooManyScans) {
        // Every coefficient of its own, refined one bit at a time: 631 scans.
        scans.push_back({1, {0}, 0, 0, 0, 0});
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {0}, k, k, 0, 9});
            for (int al = 8; al >= 0; --al) scans.push_back({1, {0}, k, k, al + 1, al});
        }
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    } else if (options.progressive) {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    if (options.orientation) {
        const QByteArray exif = ExifOrientation(options.orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          static_cast<unsigned>(exif.size()));
    }
    std::vector<unsigned char> row(static_cast<size_t>(rgb.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const uchar* in = rgb.constScanLine(static_cast<int>(info.next_scanline));
        for (int x = 0; x < rgb.width(); ++x) {
            const uchar r = in[3 * x], g = in[3 * x + 1], b = in[3 * x + 2];
            if (options.kind == Kind::Colour) {
                std::copy(in + 3 * x, in + 3 * x + 3, row.begin() + 3 * x);
            } else if (options.kind == Kind::Grey) {
                row[x] = static_cast<uchar>((r * 77 + g * 150 + b * 29) >> 8);
            } else { // inverted CMYK, as photo editors write it
                const uchar k = std::max({r, g, b});
                row[4 * x] = static_cast<uchar>(k ? r * 255 / k : 0);
                row[4 * x + 1] = static_cast<uchar>(k ? g * 255 / k : 0);
                row[4 * x + 2] = static_cast<uchar>(k ? b * 255 / k : 0);
                row[4 * x + 3] = k;
            }
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    free(buffer);
    return bytes;
}

// Colour fields, edges and noise: every sampling and rounding path of the decoder has work to do.
QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 40);
            image.setPixel(x, y,
                           qRgb((x * 255 / std::max(1, width - 1) + noise) & 0xFF,
                                (y * 255 / std::max(1, height - 1) + noise) & 0xFF,
                                ((x / 7 + y / 5) & 1) ? 220 - noise : 30 + noise));
        }
    return image;
}

// What the image plugins make of the file, in 24 bits: the reference for every pixel.
QImage PluginDecode(const QString& path) {
    QImageReader reader(path, "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    return reader.read().convertToFormat(kBitmap24Format);
}

class Pictures : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(Pictures, JpegsOfEveryKindDecodeTo24BitsWithThePluginsPixelsAndThumbnailsToMatch) {
    const struct {
        const char* name;
        QSize size;
        JpegOptions options;
        bool cutOff = false;
    } cases[] = {
        {"sampled 4-2-0", {613, 411}, {}},
        {"sampled 4-2-2", {301, 199}, {Kind::Colour, 2, 1}},
        {"full colour 4-4-4", {300, 200}, {Kind::Colour, 1, 1}},
        {"progressive", {613, 411}, {Kind::Colour, 2, 2, true}},
        {"progressive 4-4-4", {97, 333}, {Kind::Colour, 1, 1, true}},
        {"grey", {257, 130}, {Kind::Grey}},
        {"cmyk", {120, 80}, {Kind::Cmyk}},
        {"one pixel", {1, 1}, {}},
        {"four wide", {4, 30}, {}}, // colour samples two wide: the library repeats them
        {"65,000 wide", {65000, 3}, {}},
        {"thumbnail sized", {131, 90}, {}},
        {"exif rotated", {64, 32}, {Kind::Colour, 2, 2, false, 6}}, // not rotated: stays 64 x 32
        {"cut off", {400, 300}, {}, true},                          // the rest decodes grey
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = EncodeJpeg(Photo(c.size.width(), c.size.height()), c.options);
        if (c.cutOff) bytes.truncate(bytes.size() / 2);
        const QString path = Write(QStringLiteral("%1.jpg").arg(c.name), bytes);
        const QImage reference = PluginDecode(path);
        ASSERT_EQ(reference.size(), c.size);

        const QImage bitmap = ReadBitmap24(path, "jpeg");
        EXPECT_EQ(bitmap.format(), kBitmap24Format);
        EXPECT_EQ(bitmap.size(), c.size);
        EXPECT_TRUE(bitmap == reference);
        EXPECT_EQ(bitmap.dotsPerMeterX(), reference.dotsPerMeterX());
        EXPECT_TRUE(ReadPicture(path, "jpeg") == reference);

        // The list window's thumbnails (Nearest) and the popup preview's (Bilinear, which reads two
        // rows for each): only those rows are decoded, the pixels are those of the whole picture.
        for (const uint8_t filter : {rfNearest, rfBilinear})
            for (const QSize thumb : {QSize(131, 90), QSize(150, 100), QSize(7, 500), QSize(1, 90)}) {
                QImage expected = bitmap;
                ResampleBitmap(expected, thumb.width(), thumb.height(), filter);
                QSize pictureSize;
                const QImage thumbnail = ReadThumbnail24(path, "jpeg", thumb, &pictureSize, filter);
                EXPECT_EQ(pictureSize, c.size);
                EXPECT_EQ(thumbnail.format(), kBitmap24Format);
                EXPECT_TRUE(thumbnail == expected)
                    << int(filter) << ": " << thumb.width() << " x " << thumb.height();
            }

        // Resampled while it is decoded: the bytes of decoding it whole and resampling after, for
        // every filter, shrinking (only a window of rows is kept), enlarging, and on several threads.
        for (const QSize target : {QSize(131, 90), QSize(7, 500), QSize(700, 500)}) {
            for (uint8_t filter = rfNearest; filter <= rfLagrange; ++filter) {
                QImage expected = bitmap;
                ResampleBitmap(expected, target.width(), target.height(), filter);
                QSize planned;
                const QImage streamed = ReadJpegResampled(
                    path,
                    [&](QSize size) {
                        planned = size;
                        return target;
                    },
                    filter);
                EXPECT_EQ(planned, c.size);
                EXPECT_TRUE(streamed == expected)
                    << target.width() << " x " << target.height() << " filter " << int(filter);
                EXPECT_EQ(streamed.dotsPerMeterX(), expected.dotsPerMeterX());
            }
        }
        EXPECT_TRUE(ReadJpegResampled(
                        path, [](QSize) { return QSize(); }, rfLanczos) == bitmap);
        EXPECT_THROW(ReadJpegResampled(
                         path, [](QSize) { return QSize(0, 5); }, rfLanczos),
                     EConvertError);
    }
}

// A photo large enough for every thread and many turns of the row window, shrunk as a wallpaper is
// and enlarged: resampling while decoding gives the bytes of resampling after decoding.
TEST_F(Pictures, LargeJpegsResampledWhileDecodedMatchResamplingAfter) {
    const QString path = Write(QStringLiteral("large.jpg"), EncodeJpeg(Photo(1800, 2400), {}));
    const QImage bitmap = ReadBitmap24(path, "jpeg");
    for (const QSize target : {QSize(1152, 1536), QSize(301, 2399), QSize(2000, 2500)}) {
        QImage expected = bitmap;
        ResampleBitmap(expected, target.width(), target.height(), rfLanczos);
        for (int run = 0; run < 3; ++run)
            EXPECT_TRUE(ReadJpegResampled(
                            path, [&](QSize) { return target; }, rfLanczos) == expected)
                << target.width() << " x " << target.height() << " run " << run;
    }
}

// Pictures of a megapixel and more, whose rows the decoder hands to the resampler's threads while it
// goes on: every row must be the image plugin's, whatever the sampling (the heights are not multiples
// of the row groups), and a damaged picture must come out as it always did. Their thumbnails keep only
// the blocks their pixels come from, read after skipping the others: the same pixels again, the
// colour samples' smoothing at the picture's edges and at the skipped blocks' edges included.
TEST_F(Pictures, LargeJpegsDecodedOnSeveralCoresKeepEveryPixel) {
    const struct {
        const char* name;
        QSize size;
        JpegOptions options;
        enum { Whole, CutOff, Damaged } state = Whole;
    } cases[] = {
        {"sampled 4-2-0", {1501, 1103}, {}},
        {"sampled 4-2-2", {1400, 1001}, {Kind::Colour, 2, 1}},
        {"sampled 4-4-0", {1100, 1013}, {Kind::Colour, 1, 2}},
        {"full colour 4-4-4", {1200, 907}, {Kind::Colour, 1, 1}},
        {"grey", {1300, 1000}, {Kind::Grey}},
        {"restart markers", {1500, 1100}, {Kind::Colour, 2, 2, false, 0, false, 3}},
        {"tall and narrow", {300, 4001}, {}},
        {"cut off in the lower part", {1500, 1100}, {}, decltype(cases[0].state)::CutOff},
        {"damaged in the lower part", {1500, 1100}, {}, decltype(cases[0].state)::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = EncodeJpeg(Photo(c.size.width(), c.size.height()), c.options);
        if (c.state == c.CutOff) bytes.truncate(bytes.size() * 3 / 4);
        if (c.state == c.Damaged)
            for (qsizetype i = bytes.size() * 2 / 3; i < bytes.size() * 2 / 3 + 40; ++i) bytes[i] = 0x55;
        const QString path = Write(QStringLiteral("%1.jpg").arg(c.name), bytes);
        const QImage reference = PluginDecode(path);
        ASSERT_EQ(reference.size(), c.size);
        for (int run = 0; run < 2; ++run)
            EXPECT_TRUE(ReadBitmap24(path, "jpeg") == reference) << "run " << run;
        for (const uint8_t filter : {rfNearest, rfBilinear})
            for (const QSize thumb : {QSize(131, 90), QSize(7, 900)}) {
                QImage expected = reference;
                ResampleBitmap(expected, thumb.width(), thumb.height(), filter);
                EXPECT_TRUE(ReadThumbnail24(path, "jpeg", thumb, nullptr, filter) == expected)
                    << int(filter) << ": " << thumb.width() << " x " << thumb.height();
            }
    }
}

// Thumbnails are decoded block by block through the JPEG library's inner modules where the build knows
// them (every libjpeg-turbo version with the 6.2 interface that the configure check accepts; built
// without, row by row), and only pictures of 8-bit samples: a library that reads 12-bit pictures
// decodes them through other inverse DCTs.
TEST_F(Pictures, OnlyEightBitJpegsAreDecodedBlockByBlock) {
#if defined(KELBO_SPARSE_JPEG) && !KELBO_SPARSE_JPEG
    EXPECT_FALSE(SparseJpegDecodingBuilt());
#elif defined(KELBO_JPEG_KNOWN_FROM) && JPEG_LIB_VERSION == 62 &&                                            \
    LIBJPEG_TURBO_VERSION_NUMBER >= KELBO_JPEG_KNOWN_FROM &&                                                 \
    LIBJPEG_TURBO_VERSION_NUMBER < KELBO_JPEG_KNOWN_BELOW
    EXPECT_TRUE(SparseJpegDecodingBuilt()) << "libjpeg-turbo " << LIBJPEG_TURBO_VERSION_NUMBER;
#endif
    const QByteArray bytes = EncodeJpeg(Photo(640, 480), {});
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&info);
    EXPECT_EQ(SuitsSparseDecoding(info, 131), SparseJpegDecodingBuilt());
    info.data_precision = 12;
    EXPECT_FALSE(SuitsSparseDecoding(info, 131));
    jpeg_destroy_decompress(&info);
}

TEST_F(Pictures, JpegsTooLargeOrTooCostlyAreRefusedWithoutBeingDecoded) {
    // A tiny file whose header says 65,000 x 65,000 pixels: 12 GB as a bitmap.
    QByteArray huge = EncodeJpeg(Photo(16, 16), {});
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    huge[frame + 5] = huge[frame + 7] = static_cast<char>(0xFD);
    huge[frame + 6] = huge[frame + 8] = static_cast<char>(0xE8);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"huge", huge, "allocation limit"},
        {"many scans", EncodeJpeg(Photo(16, 16), {Kind::Grey, 1, 1, false, 0, true}), "more than 500 scans"},
        {"empty", QByteArray(), ""},
        {"not a jpeg", QByteArray("\x89PNG\r\n\x1a\n....", 12), "Not a JPEG file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QStringLiteral("%1.jpg").arg(c.name), c.bytes);
        const PeakGrowth memory;
        for (int thumbnail = 0; thumbnail < 2; ++thumbnail) {
            try {
                if (thumbnail)
                    ReadThumbnail24(path, "jpeg", QSize(131, 90), nullptr);
                else
                    ReadBitmap24(path, "jpeg");
                ADD_FAILURE() << "decoded";
            } catch (const EConvertError& e) {
                EXPECT_TRUE(e.Message().contains(QLatin1String(c.error))) << e.Message().toStdString();
            }
        }
        EXPECT_LT(memory.MiB(), 16);
    }

    // The limit is the image plugins' own, whatever it is set to.
    const QString path = Write("photo.jpg", EncodeJpeg(Photo(1000, 600), {}));
    const int saved = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1); // MiB: 1000 x 600 x 3 bytes are more
    EXPECT_THROW(ReadBitmap24(path, "jpeg"), EConvertError);
    QImageReader::setAllocationLimit(saved);
    EXPECT_EQ(ReadBitmap24(path, "jpeg").size(), QSize(1000, 600));
}

} // namespace
