// Pictures with an alpha channel are decoded blended over the wallpaper background colour, in every
// format that carries alpha, for the composer and the thumbnails alike; opaque pixels keep their colour.
// One of the translucent wallpapers MATE ships composes to exactly its blend.
#include "DefaultMessages.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Bitmap24.h"
#include "core/image/Composer.h"
#include "core/image/Pictures.h"
#include "core/types/TColor.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QByteArray BigEndian32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray LittleEndian(quint32 value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

quint32 Crc32(const QByteArray& data) {
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= static_cast<uchar>(byte);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray PngChunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return BigEndian32(static_cast<quint32>(data.size())) + typed + BigEndian32(Crc32(typed));
}

// A one-row PNG of the given colour type written byte by byte, so each kind of alpha a file can carry
// is exactly what the decoder gets: 6 RGBA, 4 grey and alpha, 3 palette (with tRNS for its alphas).
QByteArray Png(int width, int colourType, const QByteArray& row, const QByteArray& palette = {},
               const QByteArray& transparency = {}, int bitDepth = 8) {
    QByteArray header = BigEndian32(static_cast<quint32>(width)) + BigEndian32(1);
    header +=
        static_cast<char>(bitDepth) + QByteArray(1, static_cast<char>(colourType)) + QByteArray(3, '\0');
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += PngChunk("IHDR", header);
    if (!palette.isEmpty()) png += PngChunk("PLTE", palette);
    if (!transparency.isEmpty()) png += PngChunk("tRNS", transparency);
    png += PngChunk("IDAT", qCompress(QByteArray(1, '\0') + row).mid(4)); // filter 0, zlib stream
    png += PngChunk("IEND", {});
    return png;
}

// A one-row 32-bit BMP: with a V5 header and an alpha mask (as image editors write a translucent
// one), or with the plain 40-byte header, whose fourth bytes carry no alpha.
QByteArray Bmp32(const QByteArray& bgra, bool alphaMask) {
    const int width = static_cast<int>(bgra.size() / 4);
    const int headerSize = alphaMask ? 124 : 40;
    QByteArray info = LittleEndian(static_cast<quint32>(headerSize), 4) +
                      LittleEndian(static_cast<quint32>(width), 4) + LittleEndian(1, 4) + LittleEndian(1, 2) +
                      LittleEndian(32, 2) + LittleEndian(alphaMask ? 3 : 0, 4) +
                      LittleEndian(static_cast<quint32>(bgra.size()), 4) + LittleEndian(2835, 4) +
                      LittleEndian(2835, 4) + LittleEndian(0, 4) + LittleEndian(0, 4);
    if (alphaMask) {
        info += LittleEndian(0x00ff0000, 4) + LittleEndian(0x0000ff00, 4) + LittleEndian(0x000000ff, 4) +
                LittleEndian(0xff000000, 4) + LittleEndian(0x73524742, 4); // "sRGB"
        info += QByteArray(124 - info.size(), '\0');
    }
    const int offset = 14 + headerSize;
    return QByteArray("BM") + LittleEndian(static_cast<quint32>(offset + bgra.size()), 4) +
           LittleEndian(0, 4) + LittleEndian(static_cast<quint32>(offset), 4) + info + bgra;
}

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values) bytes += static_cast<char>(value);
    return bytes;
}

// The decoded bitmap's pixels, left to right.
std::vector<QRgb> Row(const QImage& bitmap) {
    std::vector<QRgb> pixels;
    for (int x = 0; x < bitmap.width(); ++x) pixels.push_back(bitmap.pixel(x, 0));
    return pixels;
}

class ImageTransparency : public testing::Test {
protected:
    QTemporaryDir dir;
    tConfig savedConfig = AppConfig;

    void SetUp() override { AppConfig.WallpaperBackground = RGBToTColor(0, 90, 160); }
    void TearDown() override { AppConfig = savedConfig; }

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
};

} // namespace

TEST_F(ImageTransparency, EachFormatWithAlphaIsBlendedOverTheBackgroundColour) {
    // Every row: a fully transparent pixel whose colour bytes are magenta (they must not show), a half
    // transparent one (alpha 128) and an opaque one. Over the background 0, 90, 160 each channel is
    // (colour x alpha + background x (255 - alpha)) / 255, rounded:
    //   255, 0, 50 at 128: (32640 + 0 + 127) / 255 = 128, (0 + 11430 + 127) / 255 = 45,
    //                      (6400 + 20320 + 127) / 255 = 105
    //   grey 200 at 128:   (25600 + 0 + 127) / 255 = 100, (25600 + 11430 + 127) / 255 = 145,
    //                      (25600 + 20320 + 127) / 255 = 180
    const QRgb background = qRgb(0, 90, 160);
    const std::vector<QRgb> colour = {background, qRgb(128, 45, 105), qRgb(10, 20, 30)};
    const std::vector<QRgb> grey = {background, qRgb(100, 145, 180), qRgb(30, 30, 30)};
    const struct {
        QString name;
        QByteArray bytes;
        std::vector<QRgb> expected;
    } cases[] = {
        {QStringLiteral("rgba.png"), Png(3, 6, Bytes({255, 0, 255, 0, 255, 0, 50, 128, 10, 20, 30, 255})),
         colour},
        {QStringLiteral("grey-alpha.png"), Png(3, 4, Bytes({255, 0, 200, 128, 30, 255})), grey},
        {QStringLiteral("palette-trns.png"),
         Png(3, 3, Bytes({0, 1, 2}), Bytes({255, 0, 255, 255, 0, 50, 10, 20, 30}), Bytes({0, 128})), colour},
        // Palettes of fewer bits per pixel (indices 0, 1, 2 packed as 2 bits; 0, 1, 1 as 1 bit).
        {QStringLiteral("palette-2-bit.png"),
         Png(3, 3, Bytes({0x18}), Bytes({255, 0, 255, 255, 0, 50, 10, 20, 30}), Bytes({0, 128}), 2), colour},
        {QStringLiteral("palette-1-bit.png"),
         Png(3, 3, Bytes({0x60}), Bytes({255, 0, 255, 255, 0, 50}), Bytes({0, 128}), 1),
         {colour[0], colour[1], colour[1]}},
        {QStringLiteral("alpha-mask.bmp"),
         Bmp32(Bytes({255, 0, 255, 0, 50, 0, 255, 128, 30, 20, 10, 255}), true), colour},
        // Without an alpha mask the fourth bytes are padding: every pixel is opaque, as it always was.
        {QStringLiteral("padded.bmp"),
         Bmp32(Bytes({255, 0, 255, 0, 50, 0, 255, 128, 30, 20, 10, 255}), false),
         {qRgb(255, 0, 255), qRgb(255, 0, 50), qRgb(10, 20, 30)}},
        // Opaque throughout, alpha channel or not: the picture's own bytes.
        {QStringLiteral("opaque-rgba.png"),
         Png(3, 6, Bytes({255, 0, 255, 255, 255, 0, 50, 255, 10, 20, 30, 255})),
         {qRgb(255, 0, 255), qRgb(255, 0, 50), qRgb(10, 20, 30)}},
        {QStringLiteral("opaque-rgb.png"),
         Png(3, 2, Bytes({255, 0, 255, 255, 0, 50, 10, 20, 30})),
         {qRgb(255, 0, 255), qRgb(255, 0, 50), qRgb(10, 20, 30)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = Write(c.name, c.bytes);
        const QByteArray format = WallpaperPictureFormat(path);
        const QImage bitmap = ReadBitmap24(path, format);
        ASSERT_EQ(bitmap.format(), kBitmap24Format);
        EXPECT_EQ(Row(bitmap), c.expected);
        // The thumbnails and previews decode through the same function: the same pixels.
        QSize own;
        EXPECT_EQ(Row(ReadThumbnail24(path, format, QSize(3, 1), &own)), c.expected);
        EXPECT_EQ(own, QSize(3, 1));
    }

    // Another background colour gives another blend: white under the half transparent pixel.
    AppConfig.WallpaperBackground = clWhite;
    const QString rgba = dir.filePath(QStringLiteral("rgba.png"));
    // (32640 + 32385 + 127) / 255 = 255, (0 + 32385 + 127) / 255 = 127, (6400 + 32385 + 127) / 255 = 152
    EXPECT_EQ(Row(ReadBitmap24(rgba, "png")),
              (std::vector<QRgb>{qRgb(255, 255, 255), qRgb(255, 127, 152), qRgb(10, 20, 30)}));
}

// MATE's translucent "Gulp" keeps colour noise under its fully transparent pixels. Composed as it comes
// (tiled, no resampling), every pixel of the wallpaper is what the blend over the background colour
// gives, to within the rounding of each channel.
TEST_F(ImageTransparency, MateWallpaperComposesToItsBlendOverTheBackground) {
    const QString gulp = QStringLiteral("/usr/share/backgrounds/mate/abstract/Gulp.png");
    ASSERT_TRUE(QFile::exists(gulp)) << "scripts/setup installs mate-backgrounds";
    class : public IDesktopBackend {
    public:
        void SetWallpaper(const platform::DesktopValues&) override {}
    } desktop;
    SetDesktopBackend(&desktop);
    SetScreenSize(QSize(1280, 800));
    SetDefaultMessages();
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = kPlacementTile;
    AppConfig.WallpaperShowCalendar = false;
    const QString error = ChangeWallpaper(gulp, AppConfig);
    SetDesktopBackend(nullptr);
    SetScreenSize(QSize());
    ASSERT_EQ(error, QString());

    QImageReader composedReader(WallpaperFileName(), "bmp");
    const QImage composed = composedReader.read().convertToFormat(QImage::Format_RGB32);
    QImageReader pictureReader(gulp, "png");
    const QImage picture = pictureReader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(composed.size(), picture.size());
    const double under[3] = {0, 90, 160};
    qint64 translucent = 0, wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb in = picture.pixel(x, y), out = composed.pixel(x, y);
            const double alpha = qAlpha(in) / 255.0;
            const int over[3] = {qRed(in), qGreen(in), qBlue(in)},
                      got[3] = {qRed(out), qGreen(out), qBlue(out)};
            if (qAlpha(in) < 255) ++translucent;
            for (int c = 0; c < 3; ++c)
                if (std::abs(got[c] - (over[c] * alpha + under[c] * (1 - alpha))) > 0.5 + 1e-9) {
                    if (wrong++ < 5)
                        ADD_FAILURE() << "pixel " << x << ", " << y << " channel " << c << ": " << got[c];
                    break;
                }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(translucent, qint64{picture.width()} * picture.height() / 10); // the case is a real one
}
