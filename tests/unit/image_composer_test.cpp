// The composer: error texts, the desktop values for each position, placement, the calendar rule, and
// bad input (corrupt, misnamed, odd formats and sizes). The desktop is a recorder; the pictures and
// the saved bitmap are real files.
#include "DefaultMessages.h"
#include "ImageReference.h"
#include "PeakMemory.h"
#include "Recorders.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/Seams.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/image/Calendar.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"
#include "core/image/SmartFit.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RecordingDesktop : public IDesktopBackend {
public:
    std::vector<platform::DesktopValues> calls;
    void SetWallpaper(const platform::DesktopValues& values) override { calls.push_back(values); }
};

class ImageComposer : public testing::Test {
protected:
    QTemporaryDir dir;
    RecordingDesktop desktop;
    tConfig savedConfig = AppConfig;

    void SetUp() override {
        SetDefaultMessages();
        SetScreenSize(QSize(64, 48));
        SetDesktopBackend(&desktop);
        AppConfig.AppPath = dir.path() + QLatin1Char('/');
        AppConfig.WallpaperPosition = kPlacementStretch;
        AppConfig.WallpaperResample = rfLanczos;
        AppConfig.WallpaperResampleMinPercent = 80;
        AppConfig.WallpaperBackground = RGBToTColor(10, 20, 30);
        AppConfig.WallpaperShowCalendar = false;
    }
    void TearDown() override {
        SetDesktopBackend(nullptr);
        SetScreenSize(QSize());
        AppConfig = savedConfig;
    }

    QString Picture(const QString& name, const QImage& image, const char* format) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QImage Saved() const {
        QImageReader reader(WallpaperFileName(), "bmp");
        reader.setAutoDetectImageFormat(false);
        return reader.read().convertToFormat(QImage::Format_BGR888);
    }
    QByteArray SavedHash() const {
        QFile file(WallpaperFileName());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    }
    std::pair<std::string, std::string> TileAndStyle() const {
        if (desktop.calls.empty()) return {};
        return {desktop.calls.back().TileWallpaper, desktop.calls.back().WallpaperStyle};
    }
};

QImage Solid(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

TEST_F(ImageComposer, ErrorTextsAndWhatIsLeftAlone) {
    const QString good = Picture(QStringLiteral("good.png"), Solid(64, 48, Qt::red), "PNG");
    ASSERT_EQ(ChangeWallpaper(good, AppConfig), QString());
    const QByteArray before = SavedHash();
    ASSERT_FALSE(before.isEmpty());
    desktop.calls.clear();

    // A missing file: only the message; nothing saved, the desktop untouched.
    EXPECT_EQ(ChangeWallpaper(dir.filePath(QStringLiteral("gone.jpg")), AppConfig),
              QStringLiteral("File doesn\u00b4t exist: gone.jpg"));
    EXPECT_TRUE(desktop.calls.empty());

    QByteArray jpeg;
    {
        QFile file(Picture(QStringLiteral("whole.jpg"), Solid(40, 30, Qt::blue), "JPEG"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        jpeg = file.readAll();
    }
    const struct {
        QString file;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {QStringLiteral("noise.jpg"), QByteArray("not a picture at all"),
         QStringLiteral("Can't convert JPG file: noise.jpg")},
        {QStringLiteral("head.JPEG"), jpeg.left(20), QStringLiteral("Can't convert JPG file: head.JPEG")},
        {QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17),
         QStringLiteral("Can't convert PNG file: broken.png")},
        {QStringLiteral("broken.Bmp"), QByteArray("BM\x10\0\0\0", 6),
         QStringLiteral("Can't convert BMP file: broken.Bmp")},
        // A JPEG named .png is not sniffed: the PNG decoder refuses it.
        {QStringLiteral("misnamed.png"), jpeg, QStringLiteral("Can't convert PNG file: misnamed.png")},
        // Any other extension (or none) composes nothing and reports nothing.
        {QStringLiteral("moving.gif"), QByteArray("GIF89a"), QString()},
        {QStringLiteral("README"), QByteArray("text"), QString()},
    };
    for (const auto& c : cases) {
        desktop.calls.clear();
        EXPECT_EQ(ChangeWallpaper(WriteBytes(c.file, c.bytes), AppConfig), c.error) << c.file.toStdString();
        // The previous wallpaper stays whole and is applied again.
        EXPECT_EQ(SavedHash(), before) << c.file.toStdString();
        ASSERT_EQ(desktop.calls.size(), 1u) << c.file.toStdString();
        EXPECT_EQ(desktop.calls[0].Wallpaper, WallpaperFileName().toStdString());
    }
}

TEST_F(ImageComposer, DesktopValuesForEachPosition) {
    const QString small = Picture(QStringLiteral("small.bmp"), Solid(20, 10, Qt::green), "BMP"); // tiles
    const QString wide = Picture(QStringLiteral("wide.bmp"), Solid(50, 30, Qt::green), "BMP");   // centres
    const QString exact = Picture(QStringLiteral("exact.bmp"), Solid(64, 48, Qt::green), "BMP"); // undecided
    const struct {
        uint8_t position, filter;
        QString file;
        std::string tile, style;
    } cases[] = {
        {1, 7, small, "1", "0"}, {2, 7, small, "0", "0"}, {3, 7, small, "0", "2"}, {4, 7, small, "1", "0"},
        {4, 7, wide, "0", "0"},  {4, 7, exact, "0", "0"}, {4, 9, small, "0", "2"}, {4, 255, wide, "0", "2"},
        {0, 7, small, "0", "2"}, {5, 7, small, "0", "2"},
    };
    for (const auto& c : cases) {
        AppConfig.WallpaperPosition = c.position;
        AppConfig.WallpaperResample = c.filter;
        desktop.calls.clear();
        EXPECT_EQ(ChangeWallpaper(c.file, AppConfig), QString());
        const platform::DesktopValues expected{WallpaperFileName().toStdString(), c.tile, c.style, "0", "0"};
        ASSERT_EQ(desktop.calls.size(), 1u);
        EXPECT_EQ(desktop.calls[0], expected)
            << int(c.position) << " " << int(c.filter) << " " << c.file.toStdString();
    }
    // The style of SetDesktopWallpaper itself, origin included.
    desktop.calls.clear();
    SetDesktopWallpaper(kDesktopCentreAtOrigin, 12, -7);
    EXPECT_EQ(desktop.calls.back(),
              (platform::DesktopValues{WallpaperFileName().toStdString(), "0", "0", "12", "-7"}));
    SetDesktopWallpaper(kDesktopStretch, 12, -7);
    EXPECT_EQ(desktop.calls.back().WallpaperOriginX, "0");
}

TEST_F(ImageComposer, PlacementAndResampling) {
    // Stretch: a lossless picture is resampled to the screen, byte for byte as the resampler does it.
    const QImage source = NoiseBitmap(37, 29, 5);
    const QString png = Picture(QStringLiteral("noise.png"), source, "PNG");
    ASSERT_EQ(ChangeWallpaper(png, AppConfig), QString());
    EXPECT_EQ(Saved(), ReferenceResample(source, 64, 48, rfLanczos));

    // Stretch with the screen's width but another height: saved as it is.
    ASSERT_EQ(ChangeWallpaper(Picture(QStringLiteral("w.png"), Solid(64, 20, Qt::red), "PNG"), AppConfig),
              QString());
    EXPECT_EQ(Saved().size(), QSize(64, 20));

    // Filter 9 or more: no placement at all.
    AppConfig.WallpaperResample = 9;
    ASSERT_EQ(ChangeWallpaper(png, AppConfig), QString());
    EXPECT_EQ(Saved(), source);
    AppConfig.WallpaperResample = rfBilinear;

    // Smart fit centring with an odd difference: the extra background pixel is on the right/bottom.
    // A name ending in "@2x" changes nothing: the picture is taken at its own pixel size.
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    for (const char* name : {"c.png", "c@2x.png", "c@3x.jpg"}) {
        const QString file = QString::fromLatin1(name);
        ASSERT_EQ(
            ChangeWallpaper(Picture(file, Solid(41, 23, Qt::white), file.endsWith(".jpg") ? "JPEG" : "PNG"),
                            AppConfig),
            QString());
        const QImage saved = Saved();
        ASSERT_EQ(saved.size(), QSize(64, 48));
        const QRgb background = qRgb(10, 20, 30);
        EXPECT_EQ(saved.pixel(10, 20), background) << name;
        EXPECT_EQ(QColor(saved.pixel(11, 12)).lightness(), 255) << name;
        EXPECT_EQ(QColor(saved.pixel(51, 34)).lightness(), 255) << name;
        EXPECT_EQ(saved.pixel(52, 34), background) << name;
        EXPECT_EQ(saved.pixel(51, 35), background) << name;
    }
}

// A JPEG is resampled while it is decoded, through the row window on several threads: the wallpaper
// holds the bytes of the whole decoded picture resampled (ResampleBitmap, itself held to the literal
// arithmetic), for every filter, stretched and smart-fitted, with the window turning many times over
// the picture's rows.
TEST_F(ImageComposer, JpegsResampledWhileDecodedHoldTheBytesOfTheWholePictureResampled) {
    SetScreenSize(QSize(640, 480));
    const QString stretched = Picture(QStringLiteral("stretched.jpg"), NoiseBitmap(900, 1300, 11), "JPEG");
    const QImage decoded = ReadBitmap24(stretched, "jpeg");
    for (uint8_t filter = rfNearest; filter <= rfLagrange; ++filter) {
        AppConfig.WallpaperResample = filter;
        ASSERT_EQ(ChangeWallpaper(stretched, AppConfig), QString());
        QImage expected = decoded;
        ResampleBitmap(expected, 640, 480, filter);
        EXPECT_TRUE(Saved() == expected) << "filter " << int(filter);
    }
    // Smart fit of a picture of the screen's shape: resampled to the screen, nothing around it.
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    AppConfig.WallpaperResample = rfBicubic;
    const QString fitted = Picture(QStringLiteral("fitted.jpg"), NoiseBitmap(1200, 900, 12), "JPEG");
    ASSERT_EQ(ChangeWallpaper(fitted, AppConfig), QString());
    QImage expected = ReadBitmap24(fitted, "jpeg");
    ResampleBitmap(expected, 640, 480, rfBicubic);
    EXPECT_TRUE(Saved() == expected);
}

TEST_F(ImageComposer, OddPicturesBecomeCorrectWallpapers) {
    AppConfig.WallpaperPosition = kPlacementStretch;
    QImage palette(30, 20, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(200, 0, 0), qRgb(0, 0, 200)});
    palette.fill(1);
    QImage alpha(30, 20, QImage::Format_ARGB32);
    alpha.fill(qRgba(0, 200, 0, 40));
    QImage deep(30, 20, QImage::Format_RGBX64);
    deep.fill(QColor(0, 0, 200));
    const struct {
        QString name;
        QImage image;
        const char* format;
        QRgb centre;
    } cases[] = {
        {QStringLiteral("palette.bmp"), palette, "BMP", qRgb(0, 0, 200)},
        {QStringLiteral("palette.png"), palette, "PNG", qRgb(0, 0, 200)},
        // Blended over the background 10, 20, 30: (0 + 2150 + 127) / 255, (8000 + 4300 + 127) / 255,
        // (0 + 6450 + 127) / 255.
        {QStringLiteral("alpha.png"), alpha, "PNG", qRgb(8, 48, 25)},
        {QStringLiteral("deep.png"), deep, "PNG", qRgb(0, 0, 200)},
        {QStringLiteral("dot.jpg"), Solid(1, 1, Qt::white), "JPEG", qRgb(255, 255, 255)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChangeWallpaper(Picture(c.name, c.image, c.format), AppConfig), QString())
            << c.name.toStdString();
        const QImage saved = Saved();
        EXPECT_EQ(saved.size(), QSize(64, 48)) << c.name.toStdString();
        const QColor got = saved.pixelColor(32, 24), want = QColor(c.centre);
        // JPEG colours may be off by a little.
        EXPECT_NEAR(got.red(), want.red(), 3) << c.name.toStdString();
        EXPECT_NEAR(got.green(), want.green(), 3) << c.name.toStdString();
        EXPECT_NEAR(got.blue(), want.blue(), 3) << c.name.toStdString();
    }

    // A long strip fitted by the smart fit; a sliver whose fitted width is 0 pixels fails cleanly.
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    SetScreenSize(QSize(1280, 800));
    EXPECT_EQ(
        ChangeWallpaper(Picture(QStringLiteral("strip.png"), Solid(10000, 10, Qt::red), "PNG"), AppConfig),
        QString());
    EXPECT_EQ(Saved().size(), QSize(1280, 800));
    EXPECT_EQ(Saved().pixel(640, 399), qRgb(255, 0, 0)); // fitted to 1280 x 1, centred at row 399
    EXPECT_EQ(Saved().pixel(640, 400), qRgb(10, 20, 30));
    const QByteArray before = SavedHash();
    EXPECT_EQ(
        ChangeWallpaper(Picture(QStringLiteral("sliver.png"), Solid(4, 5000, Qt::red), "PNG"), AppConfig),
        QStringLiteral("Can't convert PNG file: sliver.png"));
    EXPECT_EQ(SavedHash(), before);
}

// The wallpaper file is written directly from the 24-bit bitmap: byte for byte what the image plugins'
// BMP writer makes of it (rows padded to four bytes, bottom row first, the picture's resolution).
TEST_F(ImageComposer, TheWallpaperFileIsTheBmpThePluginsWrite) {
    AppConfig.WallpaperPosition = kPlacementTile; // saved as it comes
    QImage odd(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < odd.height(); ++y)
        for (int x = 0; x < odd.width(); ++x) odd.setPixel(x, y, qRgb(x * 40, y * 60, x + y));
    odd.setDotsPerMeterX(2835);
    odd.setDotsPerMeterY(5000);
    for (const QString& picture :
         {Picture(QStringLiteral("odd.png"), odd, "PNG"),
          Picture(QStringLiteral("photo.jpg"), Solid(64, 48, Qt::darkCyan), "JPEG")}) {
        ASSERT_EQ(ChangeWallpaper(picture, AppConfig), QString()) << picture.toStdString();
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(
            QImageWriter(&buffer, "bmp").write(ReadBitmap24(picture, WallpaperPictureFormat(picture))));
        QFile saved(WallpaperFileName());
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), expected) << picture.toStdString();
    }
}

// A program that sits in the tray all day must not keep the working memory of its last change: after
// large changes it holds about what it held before them.
TEST_F(ImageComposer, LargeChangesGiveTheirWorkingMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory on purpose";
#endif
    // A 24-megapixel photo: smart fit makes it 3840 x 2560, a bitmap the allocator keeps once freed.
    QImage photo(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    const QString large = Picture(QStringLiteral("large.jpg"), photo, "JPEG");
    photo = QImage();
    // What every change loads once (decoders, fonts) is loaded by a small one first.
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    ASSERT_EQ(
        ChangeWallpaper(Picture(QStringLiteral("small.jpg"), Solid(64, 48, Qt::red), "JPEG"), AppConfig),
        QString());

    SetScreenSize(QSize(3840, 2160));
    const long before = ProcessStatusKiB("VmRSS");
    for (int change = 0; change < 3; ++change) ASSERT_EQ(ChangeWallpaper(large, AppConfig), QString());
    const long after = ProcessStatusKiB("VmRSS");
    EXPECT_LE(after, before * 1.15) << before / 1024 << " MiB before the changes, " << after / 1024
                                    << " after";
}

TEST_F(ImageComposer, CalendarOnlyOnScreenSizedBitmaps) {
    FixedClock clock{QDateTime(QDate(2023, 1, 15), QTime(9, 0))};
    SetScreenSize(QSize(320, 240));
    AppConfig.WallpaperShowCalendar = true;
    AppConfig.CalPosition = 0;
    AppConfig.CalMarginHorizontal = AppConfig.CalMarginVertical = 0;
    AppConfig.CalTextboxWidth = 140;
    AppConfig.CalTextboxHeight = 120;
    AppConfig.CalMonthDaysFont.Color = AppConfig.CalWeekDaysFont.Color = AppConfig.CalCurrDayFont.Color =
        clWhite;
    AppConfig.CalLeft = AppConfig.CalTop = -1;
    auto hasWhite = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 255)) return true;
        return false;
    };

    // Centre position, picture already screen-sized: drawn.
    AppConfig.WallpaperPosition = kPlacementCentre;
    ASSERT_EQ(ChangeWallpaper(Picture(QStringLiteral("s.png"), Solid(320, 240, Qt::black), "PNG"), AppConfig),
              QString());
    EXPECT_TRUE(hasWhite(Saved()));
    EXPECT_EQ(AppConfig.CalLeft, 0);
    // Not screen-sized: not drawn.
    ASSERT_EQ(ChangeWallpaper(Picture(QStringLiteral("t.png"), Solid(320, 239, Qt::black), "PNG"), AppConfig),
              QString());
    EXPECT_FALSE(hasWhite(Saved()));
    // Smart fit, a portrait picture higher than the screen: fitted to the screen's height, which is
    // enough to be centred on the background (columns 120 to 199), so the bitmap is screen-sized and
    // drawn on.
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    ASSERT_EQ(
        ChangeWallpaper(Picture(QStringLiteral("tall.png"), Solid(160, 480, Qt::black), "PNG"), AppConfig),
        QString());
    const QImage tall = Saved();
    ASSERT_EQ(tall.size(), QSize(320, 240));
    EXPECT_EQ(tall.pixel(160, 239), qRgb(0, 0, 0));
    EXPECT_EQ(tall.pixel(119, 239), qRgb(10, 20, 30));
    EXPECT_EQ(tall.pixel(200, 239), qRgb(10, 20, 30));
    EXPECT_TRUE(hasWhite(tall));
    AppConfig.WallpaperPosition = kPlacementCentre;
    // A failing calendar still saves and applies, with its own message.
    AppConfig.CalBackground = dir.filePath(QStringLiteral("missing.bmp"));
    desktop.calls.clear();
    ASSERT_EQ(ChangeWallpaper(dir.filePath(QStringLiteral("s.png")), AppConfig),
              QStringLiteral("Can't draw calendar"));
    EXPECT_EQ(Saved().size(), QSize(320, 240));
    EXPECT_EQ(desktop.calls.size(), 1u);

    // Resampled to the screen, the calendar's pictures are loaded while the picture is resampled:
    // the same error, and with pictures the same pixels as drawing the calendar afterwards.
    AppConfig.WallpaperPosition = kPlacementStretch;
    AppConfig.WallpaperResample = rfBilinear;
    const QString small = Picture(QStringLiteral("u.png"), Solid(160, 120, Qt::black), "PNG");
    EXPECT_EQ(ChangeWallpaper(small, AppConfig), QStringLiteral("Can't draw calendar"));
    EXPECT_EQ(Saved().size(), QSize(320, 240));
    QImage today(24, 24, QImage::Format_ARGB32);
    today.fill(qRgba(0, 200, 0, 128));
    AppConfig.CalBackground = Picture(QStringLiteral("calendar.png"), Solid(150, 130, Qt::darkRed), "PNG");
    AppConfig.CalCurrDayBackground = Picture(QStringLiteral("today.png"), today, "PNG");
    ASSERT_EQ(ChangeWallpaper(small, AppConfig), QString());
    QImage expected = ReadBitmap24(small, "png");
    ResampleBitmap(expected, 320, 240, rfBilinear);
    DrawCalendar(expected, AppConfig);
    EXPECT_TRUE(Saved() == expected);
}

// Smart fit makes a photo wider than the screen's shape as wide as the screen and higher than it (a
// 16:10 or a 3:2 picture on a 16:9 screen): centred on a bitmap of the screen's size, it keeps the
// middle rows of the fitted picture, cut at the top and the bottom, and carries the calendar. Both
// ways of resampling (a JPEG while it is decoded, a PNG after) come to the same.
TEST_F(ImageComposer, FittedPicturesHigherThanTheScreenAreCutToItAndGetTheCalendar) {
    const FixedClock clock{QDateTime(QDate(2023, 1, 15), QTime(9, 0))};
    const QSize screen(640, 360);
    SetScreenSize(screen);
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    AppConfig.WallpaperResample = rfBilinear;
    AppConfig.CalPosition = 8;
    AppConfig.CalMarginHorizontal = AppConfig.CalMarginVertical = 4;
    AppConfig.CalWidth = 150;
    AppConfig.CalHeight = 130;
    AppConfig.CalTextboxWidth = 140;
    AppConfig.CalTextboxHeight = 120;
    AppConfig.CalMonthDaysFont.Color = AppConfig.CalWeekDaysFont.Color = AppConfig.CalCurrDayFont.Color =
        clWhite;
    AppConfig.CalBackground = Picture(QStringLiteral("calendar.png"), Solid(150, 130, Qt::darkRed), "PNG");
    for (const QSize size : {QSize(1280, 800), QSize(960, 640)})
        for (const char* format : {"JPEG", "PNG"}) {
            SCOPED_TRACE(
                QStringLiteral("%1 x %2 %3").arg(size.width()).arg(size.height()).arg(format).toStdString());
            const QString picture =
                Picture(QStringLiteral("photo.%1").arg(QString::fromLatin1(format).toLower()),
                        NoiseBitmap(size.width(), size.height(), 3), format);
            const tWallConf fit = CalcSmartFit(size.width(), size.height());
            ASSERT_TRUE(fit.CenterOnBackground);
            ASSERT_EQ(fit.Width, screen.width());
            ASSERT_GT(fit.Height, screen.height());
            QImage fitted = ReadBitmap24(picture, WallpaperPictureFormat(picture));
            ResampleBitmap(fitted, fit.Width, fit.Height, rfBilinear);
            const QImage middle =
                fitted.copy(0, (fit.Height - screen.height()) / 2, screen.width(), screen.height());

            AppConfig.WallpaperShowCalendar = false;
            ASSERT_EQ(ChangeWallpaper(picture, AppConfig), QString());
            EXPECT_TRUE(Saved() == middle);
            EXPECT_EQ(TileAndStyle(), std::make_pair(std::string("0"), std::string("0"))); // centred

            AppConfig.WallpaperShowCalendar = true;
            ASSERT_EQ(ChangeWallpaper(picture, AppConfig), QString());
            QImage expected = middle;
            DrawCalendar(expected, AppConfig);
            EXPECT_FALSE(expected == middle);
            EXPECT_TRUE(Saved() == expected);
        }
}
