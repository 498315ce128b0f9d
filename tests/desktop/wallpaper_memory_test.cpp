// On a real X server of a 4K screen, as a bare X session sees it (root-window pixmap): a program that
// waits in the tray all day gives back the working memory of its changes once the desktop shows the
// picture, a change holds no more at once than the bitmaps it must keep, and the root window shows
// exactly the bitmap that was saved.
#include "PeakMemory.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "RootPixmap.h"

namespace {

// A photo with detail everywhere (a flat one would hide a wrong row or column), 24 megapixels unless
// told.
QString WritePhoto(const QString& path, QSize size = QSize(6000, 4000)) {
    QImage photo(size, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    EXPECT_TRUE(photo.save(path, "JPEG", 90));
    return path;
}

} // namespace

TEST(WallpaperMemoryDesktop, ChangesOnTheRootPixmapGiveTheirMemoryBack) {
    qunsetenv("XDG_CURRENT_DESKTOP");
    SetDefaultMessages();
    QTemporaryDir dir;
    const tConfig saved = AppConfig;
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = 4;
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperResampleMinPercent = 80;
    AppConfig.WallpaperBackground = RGBToTColor(0, 90, 160);
    AppConfig.WallpaperShowCalendar = false;
    ASSERT_EQ(ScreenSize(), QSize(3840, 2160)) << "run with KELBO_XVFB_SCREEN=3840x2160x24";

    const QString photo = WritePhoto(dir.filePath(QStringLiteral("photo.jpg")));
    // What every change loads once (decoders, the X connection's libraries) is loaded by a small one.
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString smallFile = dir.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(small.save(smallFile, "JPEG"));
    ASSERT_EQ(ChangeWallpaper(smallFile, AppConfig), QString());

    const long before = ProcessStatusKiB("VmRSS");
    unsigned long pixmap = RootPixmap();
    for (int change = 0; change < 3; ++change) {
        ASSERT_EQ(ChangeWallpaper(photo, AppConfig), QString());
        EXPECT_NE(RootPixmap(), pixmap) << "change " << change + 1 << " did not reach the root window";
        pixmap = RootPixmap();
    }
    const long after = ProcessStatusKiB("VmRSS");
    EXPECT_LE(after, before * 1.15) << before / 1024 << " MiB before the changes, " << after / 1024
                                    << " MiB after three";

    // What the root window shows is the saved bitmap, pixel for pixel: smart fit made the photo as wide
    // as the screen and higher (3840 x 2560), centred on the screen with 200 rows cut off the top and
    // the bottom. The tray host's corner is left out.
    QImageReader reader(WallpaperFileName(), "bmp");
    reader.setAutoDetectImageFormat(false);
    const QImage composed = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(composed.size(), QSize(3840, 2160));
    const QImage shown =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(3840, 2160));
    long differences = 0;
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 3840; ++x)
            if (shown.pixel(x, y) != composed.pixel(x, y)) ++differences;
    EXPECT_EQ(differences, 0);
    AppConfig = saved;
}

// The most a change holds at once beyond what the program held before it: the bitmap it keeps (the
// photo fitted to 3840 x 2560 is 29.5 MB, the centred picture 5.8 MB) and the resampler's rows; never
// the whole decoded photo (72 MB) nor the screen's pixels for the root window in one piece (33 MB).
TEST(WallpaperMemoryDesktop, AChangeHoldsNoWholePhotoNorScreenOfPixels) {
    qunsetenv("XDG_CURRENT_DESKTOP");
    SetDefaultMessages();
    QTemporaryDir dir;
    const tConfig saved = AppConfig;
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperResampleMinPercent = 80;
    AppConfig.WallpaperShowCalendar = false;
    ASSERT_EQ(ScreenSize(), QSize(3840, 2160)) << "run with KELBO_XVFB_SCREEN=3840x2160x24";
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QString smallFile = dir.filePath(QStringLiteral("small.jpg"));
    ASSERT_TRUE(small.save(smallFile, "JPEG"));
    ASSERT_EQ(ChangeWallpaper(smallFile, AppConfig), QString());

    const struct {
        const char* Name;
        uint8_t Position;
        QSize Picture;
        double LimitMiB;
    } cases[] = {
        {"24-megapixel photo, smart fit", kPlacementSmartFit, QSize(6000, 4000), 45},
        {"1600 x 1200 picture, centred", kPlacementCentre, QSize(1600, 1200), 16},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.Name);
        AppConfig.WallpaperPosition = change.Position;
        const QString photo =
            WritePhoto(dir.filePath(QStringLiteral("photo%1.jpg").arg(change.Position)), change.Picture);
        const PeakGrowth memory;
        ASSERT_EQ(ChangeWallpaper(photo, AppConfig), QString());
        EXPECT_LE(memory.MiB(), change.LimitMiB);
    }
    AppConfig = saved;
}
