// On a real X server of a 4K screen, as a bare X session sees it (root-window pixmap): a program that
// waits in the tray all day gives back the working memory of its changes once the desktop shows the
// picture, a change holds no more at once than the bitmaps it must keep, the screen's rows reach the
// server through one shared memory segment kept for every change, and the root window shows exactly
// the bitmap that was saved.
#include "DefaultMessages.h"
#include "PeakMemory.h"
#include "SavedAppConfig.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"
#include "core/image/LargeBuffer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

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

// The shared memory segments this program has attached, by id.
std::vector<unsigned long> AttachedSegments() {
    std::vector<unsigned long> ids;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return ids;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // start-end permissions offset device inode /SYSV<key> (deleted); the inode is the segment's id.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[5].startsWith("/SYSV")) ids.push_back(fields[4].toULong());
    }
    return ids;
}

} // namespace

TEST(WallpaperMemoryDesktop, ChangesOnTheRootPixmapGiveTheirMemoryBack) {
    qunsetenv("XDG_CURRENT_DESKTOP");
    SetDefaultMessages();
    QTemporaryDir dir;
    const SavedAppConfig saved;
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = kPlacementSmartFit;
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

    // The screen's rows go to the server through one segment, made once and kept.
    const std::vector<unsigned long> segment = AttachedSegments();
    EXPECT_EQ(segment.size(), 1u);

    const long before = ProcessStatusKiB("VmRSS");
    unsigned long pixmap = RootPixmap();
    for (int change = 0; change < 3; ++change) {
        ASSERT_EQ(ChangeWallpaper(photo, AppConfig), QString());
        EXPECT_NE(RootPixmap(), pixmap) << "change " << change + 1 << " did not reach the root window";
        pixmap = RootPixmap();
        EXPECT_EQ(AttachedSegments(), segment) << "change " << change + 1;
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
}

// The most a change holds at once beyond what the program held before it: the bitmap it keeps (the
// photo fitted to 3840 x 2560 is 29.5 MB, the centred picture 5.8 MB) and the resampler's rows; never
// the whole decoded photo (72 MB) nor the screen's pixels for the root window in one piece (33 MB).
TEST(WallpaperMemoryDesktop, AChangeHoldsNoWholePhotoNorScreenOfPixels) {
    qunsetenv("XDG_CURRENT_DESKTOP");
    SetDefaultMessages();
    QTemporaryDir dir;
    const SavedAppConfig saved;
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
}

// A large buffer is a mapping of its own, whose memory goes back as soon as it is freed: also once the
// allocator has learnt to keep blocks of its size for later, as it does after a larger block it
// mapped is freed (a change after the change of a larger photo).
TEST(WallpaperMemoryDesktop, LargeBuffersGoBackAsSoonAsTheyAreFreed) {
    constexpr size_t kLarger = size_t{30} << 20;
    void* volatile larger = std::malloc(kLarger);
    ASSERT_NE(larger, nullptr);
    std::free(larger);

    const long before = ProcessStatusKiB("VmRSS");
    LargeBuffer buffer(size_t{20} << 20);
    std::memset(buffer.Data(), 1, size_t{20} << 20);
    EXPECT_GE(ProcessStatusKiB("VmRSS") - before, 19 * 1024)
        << "the buffer's pages came from memory kept before";
    buffer.Reset();
    EXPECT_LE(ProcessStatusKiB("VmRSS") - before, 1024) << "the buffer's pages were kept";

    // A bitmap of a change: 3840 x 1800, 20.7 MB.
    QImage bitmap = NewLargeBitmap(3840, 1800, QImage::Format_BGR888);
    ASSERT_FALSE(bitmap.isNull());
    bitmap.fill(Qt::white);
    EXPECT_GE(ProcessStatusKiB("VmRSS") - before, 19 * 1024)
        << "the bitmap's pages came from memory kept before";
    bitmap = QImage();
    EXPECT_LE(ProcessStatusKiB("VmRSS") - before, 1024) << "the bitmap's pages were kept";
}
