// The calendar settings' live preview shows what the wallpaper will show: every shipped theme's whole
// calendar, no row of its month cut off, on a 1920 x 1080 and on a 3840 x 2160 screen.
#include "Recorders.h"
#include "WindowTesting.h"
#include "core/ScreenSize.h"
#include "core/change/DesktopBackend.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "windows/calendar/ConfigCalendar.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class NoDesktop final : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues&) override {}
};

// The box around the pixels where two pictures of one size differ clearly.
QRect Differing(const QImage& a, const QImage& b) {
    QRect differing;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                          std::abs(p.blue() - q.blue())}) > 32)
                differing |= QRect(x, y, 1, 1);
        }
    return differing;
}

// Whole: clear of the picture's edges, where a cut calendar ends.
bool Inside(const QRect& drawn, const QSize& picture) {
    return drawn.left() >= 2 && drawn.top() >= 2 && drawn.right() <= picture.width() - 3 &&
           drawn.bottom() <= picture.height() - 3;
}

class CalendarPreview : public WindowTest {
protected:
    void TearDown() override {
        SetScreenSize(QSize());
        WindowTest::TearDown();
    }
    void CopyShippedThemes() const {
        const QString source = QStringLiteral(KELBO_SOURCE_DIR "/data/themes");
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = folder.Path() + "themes/" + QDir(source).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(file, target));
        }
    }
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(12, 0))};
};

TEST_F(CalendarPreview, ShowsTheWholeCalendarOfEveryShippedThemeAsTheWallpaperDoes) {
    ASSERT_NO_FATAL_FAILURE(CopyShippedThemes());
    NoDesktop desktop;
    SetDesktopBackend(&desktop);
    const QStringList themes = QDir(folder.Path() + "themes").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(themes.size(), 4);
    for (const QSize screen : {QSize(1920, 1080), QSize(3840, 2160)}) {
        SetScreenSize(screen);
        QImage plain(screen, QImage::Format_RGB32);
        plain.fill(QColor(90, 60, 30));
        const QString picture = folder.Path() + QStringLiteral("plain-%1.png").arg(screen.width());
        ASSERT_TRUE(plain.save(picture));
        for (const QString& theme : themes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 x %3")
                             .arg(theme)
                             .arg(screen.width())
                             .arg(screen.height())
                             .toStdString());
            Store(QStringLiteral("CAL_THEME_NAME"), theme);
            auto* w = new TfrmCalendarSettings();
            w->show();
            const QImage sample = w->imgOriginal->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage preview = w->PreviewBitmap().convertToFormat(QImage::Format_RGB32);
            Click(w->cmdOk);
            FreeClosedWindows();

            // The wallpaper's calendar: what the composer draws on a plain picture of the screen's size.
            AppConfig.WallpaperPosition = 4;
            AppConfig.WallpaperShowCalendar = true;
            ASSERT_EQ(ChangeWallpaper(picture, AppConfig), QString());
            const QImage wallpaper = QImage(WallpaperFileName()).convertToFormat(QImage::Format_RGB32);
            const QRect onWallpaper = Differing(wallpaper, plain);
            ASSERT_FALSE(onWallpaper.isEmpty());
            EXPECT_TRUE(Inside(onWallpaper, screen));

            // The preview's calendar: whole, and of the wallpaper calendar's shape (a cut one is lower).
            const QRect onPreview = Differing(preview, sample);
            ASSERT_FALSE(onPreview.isEmpty());
            EXPECT_TRUE(Inside(onPreview, preview.size())) << "the preview's calendar reaches its edge at "
                                                           << onPreview.right() << ", " << onPreview.bottom();
            const double wallpaperShape = double(onWallpaper.height()) / onWallpaper.width();
            const double previewShape = double(onPreview.height()) / onPreview.width();
            EXPECT_NEAR(previewShape, wallpaperShape, 0.04 * wallpaperShape);
        }
    }
    SetDesktopBackend(nullptr);
}

} // namespace
