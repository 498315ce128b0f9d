// The calendar settings' live preview shows what the wallpaper will show: every shipped theme's whole
// calendar, no row of its month cut off, on a 1920 x 1080 and on a 3840 x 2160 screen; a calendar that
// fits the sample at its own size, nothing at all of a picture that only claims a huge size, and a
// text box of any size within a bounded memory.
#include "PeakMemory.h"
#include "Recorders.h"
#include "TestFiles.h"
#include "WindowTesting.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Bitmap24.h"
#include "core/image/Calendar.h"
#include "core/image/Composer.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/support/SpinEdit.h"

#include <QBuffer>
#include <QComboBox>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <zlib.h>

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

// A calendar brought down to the sample keeps its margin all round: it ends as far from the far edges
// as it begins from the near ones (within 3 pixels, for rounding and the soft edges of its picture).
bool MarginAllRound(const QRect& drawn, const QSize& picture) {
    return picture.width() - 1 - drawn.right() >= drawn.left() - 3 &&
           picture.height() - 1 - drawn.bottom() >= drawn.top() - 3;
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
            Store(Setting::CalThemeName, theme);
            auto* w = new TfrmCalendarSettings();
            w->show();
            const QImage sample = w->imgOriginal->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage preview = w->PreviewBitmap().convertToFormat(QImage::Format_RGB32);
            // Every theme but Default, which fits the sample at its own size (see below), is brought
            // down to the sample.
            const bool broughtDown = theme != QLatin1String("Default");
            Click(w->cmdOk);
            FreeClosedWindows();

            // The wallpaper's calendar: what the composer draws on a plain picture of the screen's size.
            AppConfig.WallpaperPosition = kPlacementSmartFit;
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
            if (broughtDown) {
                EXPECT_TRUE(MarginAllRound(onPreview, preview.size()))
                    << "the preview's calendar spans " << onPreview.left() << ", " << onPreview.top()
                    << " to " << onPreview.right() << ", " << onPreview.bottom();
            }
            const double wallpaperShape = double(onWallpaper.height()) / onWallpaper.width();
            const double previewShape = double(onPreview.height()) / onPreview.width();
            EXPECT_NEAR(previewShape, wallpaperShape, 0.04 * wallpaperShape);
        }
    }
    SetDesktopBackend(nullptr);
}

// A calendar that ends inside the sample at the margin is drawn at its own size, the pixels of the
// calendar drawn straight onto the sample: the shipped Default theme's picture (320 x 240) ends at its
// last row (10 + 240 of 250), and with a text box of 330 at 10 across at its last column (10 + 340).
TEST_F(CalendarPreview, ACalendarThatFitsTheSampleIsDrawnAtItsOwnSize) {
    ASSERT_NO_FATAL_FAILURE(CopyShippedThemes());
    for (const int boxWidth : {0, 330}) {
        SCOPED_TRACE(boxWidth ? "the last column" : "the last row");
        Store(Setting::CalThemeName, QStringLiteral("Default"));
        auto* w = new TfrmCalendarSettings();
        w->show();
        ASSERT_EQ(QImageReader(w->txtBackground->text()).size(), QSize(320, 240));
        if (boxWidth) {
            ASSERT_EQ(w->txtInnerX->value(), 10);
            w->txtCalBoxWidth->setValue(boxWidth);
            w->objTimerTimer();
        }
        const QImage sample = w->imgOriginal->pixmap().toImage().convertToFormat(kBitmap24Format);
        const QImage preview = w->PreviewBitmap().convertToFormat(kBitmap24Format);
        Click(w->cmdOk);
        FreeClosedWindows();

        // The settings the OK stored are the window's; the preview places them at its margin.
        tConfig record = AppConfig;
        record.CalPosition = 0;
        record.CalMarginHorizontal = record.CalMarginVertical = 10;
        QImage expected = sample;
        DrawCalendar(expected, record);
        EXPECT_FALSE(expected == sample);
        EXPECT_TRUE(preview == expected);
    }
}

// A tiny PNG whose header claims 20,000 x 20,000 pixels: the preview would take gigabytes to grow its
// sample to that size. It is refused at once with the calendar's message, as the wallpaper's calendar
// refuses it, and the sample stays as it is.
TEST_F(CalendarPreview, APictureClaimingAHugeSizeIsRefusedAtOnce) {
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(QColor(200, 40, 40));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(small.save(&buffer, "PNG"));
    }
    // The header's width and height, and its checksum.
    const qsizetype header = png.indexOf("IHDR");
    ASSERT_GT(header, 0);
    for (const int at : {4, 8}) {
        png[header + at] = 0;
        png[header + at + 1] = 0;
        png[header + at + 2] = char(20000 >> 8);
        png[header + at + 3] = char(20000 & 0xFF);
    }
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + header), 17));
    for (int i = 0; i < 4; ++i) png[header + 17 + i] = char(crc >> (24 - 8 * i));

    const QString theme = folder.Path() + "themes/Claims/";
    WriteFile(theme + "background.png", png);
    ASSERT_EQ(QImageReader(theme + "background.png").size(), QSize(20000, 20000));
    WriteFile(theme + "theme.ini", "[THEME_CONFIG]\r\nBackground=background.png\r\nBox_Width=300\r\n"
                                   "Box_Height=200\r\n");
    // The program's own limit for a picture.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1024);
    // What every window loads once (fonts, styles) is loaded by one opened before.
    Store(Setting::CalThemeName, QStringLiteral("Missing"));
    delete new TfrmCalendarSettings();
    boxes.Boxes.clear();

    Store(Setting::CalThemeName, QStringLiteral("Claims"));
    const PeakGrowth memory;
    auto* w = new TfrmCalendarSettings();
    const double grown = memory.MiB();
    QImageReader::setAllocationLimit(limit);
    EXPECT_LT(grown, 64);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, strErrorCantDrawCalendar);
    EXPECT_TRUE(w->PreviewBitmap() ==
                w->imgOriginal->pixmap().toImage().convertToFormat(w->PreviewBitmap().format()));
    delete w;
}

// A typed box of any size is previewed within a bounded memory: 20,000 pixels wide (the sample
// would grow past 800 MiB to take it) and as high (past the limit of any picture). The calendar is
// drawn all the same, along the sample's top or over all of it.
TEST_F(CalendarPreview, ABoxOfAnySizeIsPreviewedInBoundedMemory) {
    ASSERT_NO_FATAL_FAILURE(CopyShippedThemes());
    // The program's own limit for a picture.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1024);
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    Store(Setting::CalThemeName, QStringLiteral("Default"));
    auto* w = new TfrmCalendarSettings();
    w->show();
    const QImage sample = w->imgOriginal->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    // What a drawing loads once (fonts, the resampler's threads) is loaded by one before.
    w->txtCalBoxWidth->setValue(1000);
    w->objTimerTimer();
    // The box, and the farthest column and row of the sample its calendar can reach.
    const struct {
        QSize Box;
        QPoint Reach;
    } cases[] = {{QSize(20000, 224), QPoint(349, 4)}, {QSize(20000, 20000), QPoint(251, 249)}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Box.height());
        w->txtCalBoxWidth->setValue(row.Box.width());
        w->txtCalBoxHeight->setValue(row.Box.height());
        const PeakGrowth memory;
        w->objTimerTimer();
        EXPECT_LT(memory.MiB(), 40);
        EXPECT_TRUE(boxes.Boxes.isEmpty()) << boxes.Boxes.value(0).Text.toStdString();
        const QRect onPreview = Differing(w->PreviewBitmap().convertToFormat(QImage::Format_RGB32), sample);
        ASSERT_FALSE(onPreview.isEmpty());
        EXPECT_LE(onPreview.right(), row.Reach.x());
        EXPECT_LE(onPreview.bottom(), row.Reach.y());
    }
    delete w;
}

} // namespace
