// On a real X server: after a wallpaper change the root window shows exactly the composed bitmap, the
// root pixmap outlives the connection that made it, and the previous wallpaper's pixmap is freed.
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
#include "windows/previews/Preview.h"
#include "windows/support/PictureBox.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

QImage LoadBmp(const QString& file) {
    QImageReader reader(file, "bmp");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

bool PixmapExists(unsigned long pixmap) {
    Display* display = XOpenDisplay(nullptr);
    static bool failed;
    failed = false;
    auto* old = XSetErrorHandler([](Display*, XErrorEvent*) {
        failed = true;
        return 0;
    });
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
    XSync(display, False);
    XSetErrorHandler(old);
    XCloseDisplay(display);
    return !failed;
}

// The root window as the X server shows it, once the desktop names a wallpaper pixmap other than
// previous (the setter names its pixmap and clears the root on the same connection, so the root shows
// it from then on).
QImage RootOnceThePixmapIsNot(unsigned long previous) {
    EXPECT_SOON_WITH_TIMEOUT(RootPixmap() != previous, 10000) << "the wallpaper pixmap was not replaced";
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// What the mapped top-level windows (the tray host) cover of the root window.
QRegion CoveredByWindows() {
    Display* display = XOpenDisplay(nullptr);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    QRegion covered;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            covered += QRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                             attributes.height + 2 * attributes.border_width);
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return covered;
}

// Pixels that differ outside the covered region.
int Differences(const QImage& shown, const QImage& expected, const QRegion& covered) {
    if (shown.size() != expected.size()) return -1;
    int differences = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y) && !covered.contains(QPoint(x, y))) ++differences;
    return differences;
}

// A program folder of its own for the wallpaper file, smart-fit settings, and the settings as they
// were afterwards.
class ImageWallpaperDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv("XDG_CURRENT_DESKTOP");
        SetDefaultMessages();
        AppConfig.AppPath = dir.path() + QLatin1Char('/');
        AppConfig.WallpaperResampleMinPercent = 80;
        AppConfig.WallpaperBackground = RGBToTColor(0, 90, 160);
    }

    QTemporaryDir dir;
    const SavedAppConfig saved;
};

} // namespace

TEST_F(ImageWallpaperDesktop, RootWindowShowsTheComposedBitmap) {
    const QSize screen = ScreenSize();
    ASSERT_EQ(screen, QSize(1280, 800));

    // Smart fit centres a smaller picture on the background, with the calendar on top.
    QImage picture(700, 500, QImage::Format_RGB32);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 700; ++x) picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperShowCalendar = true;
    AppConfig.CalPosition = 8;
    AppConfig.CalWidth = 200;
    AppConfig.CalHeight = 160;
    AppConfig.CalMarginHorizontal = AppConfig.CalMarginVertical = 20;
    AppConfig.CalTextboxWidth = 200;
    AppConfig.CalTextboxHeight = 160;
    AppConfig.CalHeader = 2;
    AppConfig.CalMonthFont.Color = AppConfig.CalWeekDaysFont.Color = AppConfig.CalMonthDaysFont.Color =
        clWhite;
    const unsigned long before = RootPixmap();
    ASSERT_EQ(ChangeWallpaper(png, AppConfig), QString());
    const QImage composed = LoadBmp(WallpaperFileName());
    ASSERT_EQ(composed.size(), screen);
    const QRegion covered = CoveredByWindows();
    EXPECT_LT(covered.boundingRect().width() * covered.boundingRect().height(), 1280 * 800 / 10);
    QImage root = RootOnceThePixmapIsNot(before);
    EXPECT_EQ(Differences(root, composed, covered), 0);
    EXPECT_EQ(root.pixel(5, 5), qRgb(0, 90, 160));
    const unsigned long first = RootPixmap();
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(PixmapExists(first)); // retained after the setter's connection closed

    // Tiling a small picture: the desktop repeats it from the root's origin; the old pixmap is freed.
    QImage tile(300, 200, QImage::Format_RGB32);
    tile.fill(qRgb(200, 30, 30));
    for (int x = 0; x < 300; ++x) tile.setPixel(x, 0, qRgb(250, 250, 0));
    const QString bmp = dir.filePath(QStringLiteral("tile.bmp"));
    ASSERT_TRUE(tile.save(bmp, "BMP"));
    AppConfig.WallpaperPosition = kPlacementTile;
    AppConfig.WallpaperShowCalendar = false;
    ASSERT_EQ(ChangeWallpaper(bmp, AppConfig), QString());
    root = RootOnceThePixmapIsNot(first);
    EXPECT_EQ(root.pixel(900, 400), qRgb(250, 250, 0));
    QImage tiled(1280, 800, QImage::Format_RGB32);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1280; ++x) tiled.setPixel(x, y, tile.pixel(x % 300, y % 200));
    EXPECT_EQ(Differences(root, tiled, covered), 0);
    const unsigned long second = RootPixmap();
    EXPECT_NE(second, first);
    EXPECT_FALSE(PixmapExists(first));
}

// The full-screen preview frames a picture exactly as the desktop shows it: a 3:2 picture on the
// 16:10 screen is fitted to the screen's width, higher than the screen, and centred, cut at the top
// and the bottom.
TEST_F(ImageWallpaperDesktop, FullScreenPreviewShowsTheWallpapersFraming) {
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    AppConfig.WallpaperResample = rfBilinear; // the preview's filter
    AppConfig.WallpaperShowCalendar = false;
    ASSERT_EQ(ScreenSize(), QSize(1280, 800));

    QImage picture(1500, 1000, QImage::Format_RGB32);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1500; ++x) picture.setPixel(x, y, qRgb(x % 251, y % 241, (x / 7 + y / 5) % 256));
    const QString png = dir.filePath(QStringLiteral("three-by-two.png"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    const unsigned long before = RootPixmap();
    ASSERT_EQ(ChangeWallpaper(png, AppConfig), QString());
    ASSERT_EQ(LoadBmp(WallpaperFileName()).size(), QSize(1280, 800));
    const QImage root = RootOnceThePixmapIsNot(before);
    const QRegion covered = CoveredByWindows();

    AppConfig.SelectedPath = png;
    auto* preview = new TfrmPreview();
    const QImage shown = preview->imgPreview->Picture().convertToFormat(QImage::Format_RGB32);
    preview->close();
    EXPECT_EQ(Differences(shown, root, covered), 0);
}

// The root window is drawn from the composed rows while the file is written; when the file cannot be
// written the new picture is taken back (the desktop shows what it showed before), and the change
// says so.
TEST(ImageWallpaperFile, APictureWhoseFileCannotBeWrittenIsTakenBack) {
    qunsetenv("XDG_CURRENT_DESKTOP");
    SetDefaultMessages();
    QTemporaryDir dir;
    const SavedAppConfig saved;
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = kPlacementStretch; // resampled while it is decoded
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperShowCalendar = false;
    auto jpeg = [&](const char* name, QColor color) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(picture.save(path, "JPEG", 100));
        return path;
    };
    const QString red = jpeg("red.jpg", QColor(250, 0, 0)), green = jpeg("green.jpg", QColor(0, 250, 0));
    const unsigned long before = RootPixmap();
    ASSERT_EQ(ChangeWallpaper(red, AppConfig), QString());
    const QImage shown = RootOnceThePixmapIsNot(before);
    const QRgb redShown = shown.pixel(640, 400);
    EXPECT_GT(qRed(redShown), 200);
    EXPECT_LT(qGreen(redShown), 50);

    // A folder in the way of the file: it cannot be replaced.
    ASSERT_TRUE(QFile::remove(WallpaperFileName()));
    ASSERT_TRUE(QDir().mkdir(WallpaperFileName()));
    EXPECT_EQ(ChangeWallpaper(green, AppConfig), QStringLiteral("Can't convert JPG file: green.jpg"));
    EXPECT_EQ(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(640, 400), redShown);
}

// A desktop that reads the file (XFCE here, its tools stood in for by scripts) is told of it only once
// the file holds the new picture, although the file is written while the change goes on (a bitmap
// of tens of megabytes: a small one is written before the desktop is told of it anyway).
TEST(ImageWallpaperFile, DesktopsThatReadTheFileGetItComplete) {
    QTemporaryDir dir;
    const QString tools = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkdir(tools));
    // The setter copies the file it is given, as the desktop would read it then.
    const QByteArray setter = "#!/bin/sh\nwhile [ $# -gt 0 ]; do\n"
                              "  if [ \"$1\" = -s ] && [ -f \"$2\" ]; then cp \"$2\" \"$KELBO_SEEN\"; fi\n"
                              "  shift\ndone\n";
    for (const char* name : {"xfconf-query", "xfdesktop"}) {
        QFile tool(tools + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(setter);
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tools) + ':' + path);
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    const QString seen = dir.filePath(QStringLiteral("seen.bmp"));
    qputenv("KELBO_SEEN", QFile::encodeName(seen));
    SetDefaultMessages();
    const SavedAppConfig saved;
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = kPlacementTile; // the picture's own size: a 36 MB bitmap
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperShowCalendar = false;

    for (const QColor color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QImage picture(4000, 3000, QImage::Format_RGB32);
        picture.fill(color);
        const QString file = dir.filePath(color.name().mid(1) + QStringLiteral(".jpg"));
        ASSERT_TRUE(picture.save(file, "JPEG"));
        ASSERT_EQ(ChangeWallpaper(file, AppConfig), QString());
        QFile shown(seen), written(WallpaperFileName());
        ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(shown.readAll() == written.readAll()) << qPrintable(color.name());
        shown.remove();
    }
    qputenv("PATH", path);
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("KELBO_SEEN");
}
