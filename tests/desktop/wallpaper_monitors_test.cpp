// On a real X server of two monitors side by side (RandR), as a bare X session sees them (root-window
// pixmap): the bitmap is composed for the primary monitor, and each monitor shows it placed by the
// style within its own rectangle, black around it; what no monitor shows is black.
#include "DefaultMessages.h"
#include "RootPixmap.h"
#include "SavedAppConfig.h"
#include "Waits.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QRect kPrimary(0, 0, 1280, 800), kSecond(1280, 0, 1024, 768);

bool RunXrandr(const QStringList& arguments) {
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), arguments);
    return xrandr.waitForFinished(10000) && xrandr.exitStatus() == QProcess::NormalExit &&
           xrandr.exitCode() == 0;
}

QString Geometry(const QRect& area) {
    // Width/millimetres x height/millimetres + x + y, at 96 dots an inch.
    return QStringLiteral("%1/%2x%3/%4+%5+%6")
        .arg(area.width())
        .arg(area.width() * 254 / 960)
        .arg(area.height())
        .arg(area.height() * 254 / 960)
        .arg(area.x())
        .arg(area.y());
}

enum class Style { Tile, Centre, Stretch };

// The composed bitmap as a monitor of the given size shows it in the style: tiled from the monitor's
// origin, centred on black (cut on every side where it is larger), or stretched to the monitor.
QImage Placed(const QImage& composed, Style style, QSize monitor) {
    QImage shown(monitor, QImage::Format_RGB32);
    shown.fill(Qt::black);
    if (style == Style::Stretch)
        return composed.size() == monitor
                   ? composed
                   : composed.scaled(monitor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&shown);
    if (style == Style::Tile)
        painter.drawTiledPixmap(shown.rect(), QPixmap::fromImage(composed));
    else
        painter.drawImage((monitor.width() - composed.width()) / 2,
                          (monitor.height() - composed.height()) / 2, composed);
    painter.end();
    return shown;
}

// Pixels of area of the root that differ from expected, with the first one named in where.
int Differences(const QImage& root, const QRect& area, const QImage& expected, QString& where) {
    int differences = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            const QRgb shown = root.pixel(area.x() + x, area.y() + y), wanted = expected.pixel(x, y);
            if (shown == wanted) continue;
            if (!differences++)
                where =
                    QStringLiteral("(%1, %2): %3 for %4").arg(x).arg(y).arg(shown, 8, 16).arg(wanted, 8, 16);
        }
    return differences;
}

QImage Pattern(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * 3 + y) % 256));
    return picture;
}

} // namespace

TEST(WallpaperMonitors, EachMonitorShowsTheBitmapPlacedByTheStyle) {
    qunsetenv("XDG_CURRENT_DESKTOP");
    SetDefaultMessages();
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->virtualGeometry().size(), QSize(2304, 800)) << "run with KELBO_XVFB_SCREEN=2304x800x24";
    // The primary monitor takes the server's one output; the second has none (a monitor of its own).
    ASSERT_TRUE(RunXrandr({QStringLiteral("--setmonitor"), QStringLiteral("*primary"), Geometry(kPrimary),
                           QStringLiteral("screen")}));
    ASSERT_TRUE(RunXrandr({QStringLiteral("--setmonitor"), QStringLiteral("second"), Geometry(kSecond),
                           QStringLiteral("none")}));
    ASSERT_SOON(QGuiApplication::screens().size() == 2);
    ASSERT_EQ(ScreenSize(), kPrimary.size()); // what the bitmap is composed for

    QTemporaryDir dir;
    const SavedAppConfig saved;
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperResampleMinPercent = 80;
    AppConfig.WallpaperBackground = RGBToTColor(0, 90, 160);
    AppConfig.CalPosition = 8;
    AppConfig.CalMarginHorizontal = AppConfig.CalMarginVertical = 20;
    AppConfig.CalTextboxWidth = 200;
    AppConfig.CalTextboxHeight = 160;
    AppConfig.CalMonthFont.Color = AppConfig.CalWeekDaysFont.Color = AppConfig.CalMonthDaysFont.Color =
        clWhite;

    const struct {
        const char* Name;
        uint8_t Position;
        QSize Picture;
        bool Calendar;
        Style Shown;
    } cases[] = {
        // Centred on the background for the primary monitor, with its calendar; the second monitor
        // shows the middle of that bitmap, cut on every side.
        {"smart fit, calendar", kPlacementSmartFit, QSize(700, 500), true, Style::Centre},
        {"centre", kPlacementCentre, QSize(700, 500), false, Style::Centre},
        {"tile", kPlacementTile, QSize(300, 200), false, Style::Tile},
        // Resampled to the primary monitor; the second stretches it to its own size.
        {"stretch", kPlacementStretch, QSize(640, 400), false, Style::Stretch},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.Name);
        AppConfig.WallpaperPosition = change.Position;
        AppConfig.WallpaperShowCalendar = change.Calendar;
        const QString file = dir.filePath(QStringLiteral("%1.png").arg(change.Position));
        ASSERT_TRUE(Pattern(change.Picture.width(), change.Picture.height()).save(file, "PNG"));
        const unsigned long before = RootPixmap();
        ASSERT_EQ(ChangeWallpaper(file, AppConfig), QString());
        ASSERT_NE(RootPixmap(), before);
        QImageReader reader(WallpaperFileName(), "bmp");
        reader.setAutoDetectImageFormat(false);
        const QImage composed = reader.read().convertToFormat(QImage::Format_RGB32);
        const QImage root = RootPixmapPixels();
        ASSERT_EQ(root.size(), QSize(2304, 800));

        for (const QRect& monitor : {kPrimary, kSecond}) {
            QString where;
            EXPECT_EQ(Differences(root, monitor, Placed(composed, change.Shown, monitor.size()), where), 0)
                << "monitor at " << monitor.x() << ": first at " << qPrintable(where);
        }
        const QRect below(1280, 768, 1024, 32);
        QImage black(below.size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        QString where;
        EXPECT_EQ(Differences(root, below, black, where), 0)
            << "below the second monitor: " << qPrintable(where);
    }
}
