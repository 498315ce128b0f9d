// Each desktop that draws its own window over the root window is told of the wallpaper through its own
// settings, with the placement in its own words; the root-window pixmap is set as well. The desktops'
// tools are stand-ins on the PATH that note their arguments; the X server is real.
#include "QtPrinters.h"
#include "RootPixmap.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

class ImageDesktops : public testing::Test {
protected:
    QTemporaryDir bin, program;
    QByteArray savedPath = qgetenv("PATH");
    tConfig savedConfig = AppConfig;
    QString folder, wallpaper;

    void SetUp() override {
        // Each tool notes one line: its name and its arguments, each closed by "|"; it answers with
        // the file <tool>.out when there is one.
        for (const char* tool :
             {"gsettings", "pcmanfm-qt", "pcmanfm", "xfconf-query", "xfdesktop", "dbus-send"}) {
            QFile script(bin.filePath(QString::fromLatin1(tool)));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(
                "#!/bin/sh\n{ printf '%s|' \"$(basename \"$0\")\"; printf '%s|' \"$@\"; echo; } >> \"" +
                QFile::encodeName(Log()) + "\"\ncat \"$0.out\" 2>/dev/null\nexit 0\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        // xfconf-query's listing of the desktop's properties: one monitor's backdrop among others.
        QFile listing(bin.filePath(QStringLiteral("xfconf-query.out")));
        ASSERT_TRUE(listing.open(QIODevice::WriteOnly));
        listing.write("/backdrop/screen0/monitorVirtual-1/workspace0/color-style\n"
                      "/backdrop/screen0/monitorVirtual-1/workspace0/image-style\n"
                      "/backdrop/screen0/monitorVirtual-1/workspace0/last-image\n"
                      "/backdrop/single-workspace-mode\n");
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + savedPath);
        // A folder name with a space: it stays inside one argument, and the URI encodes it.
        folder = program.filePath(QStringLiteral("My Wallpapers"));
        ASSERT_TRUE(QDir().mkpath(folder));
        AppConfig.AppPath = folder + QLatin1Char('/');
        wallpaper = folder + QStringLiteral("/xqb_wallpaper.bmp");
        QImage bitmap(320, 200, QImage::Format_RGB888);
        bitmap.fill(QColor(20, 120, 40));
        ASSERT_TRUE(bitmap.save(wallpaper, "BMP"));
    }
    void TearDown() override {
        qputenv("PATH", savedPath);
        qunsetenv("XDG_CURRENT_DESKTOP");
        AppConfig = savedConfig;
    }

    QString Log() const { return bin.filePath(QStringLiteral("calls")); }
    QStringList TakeCalls() {
        QFile log(Log());
        if (!log.open(QIODevice::ReadOnly)) return {};
        const QStringList calls =
            QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        log.remove();
        return calls;
    }
};

} // namespace

TEST_F(ImageDesktops, EachDesktopGetsTheWallpaperInItsOwnWordsForEachStyle) {
    const QString uri = QStringLiteral("file://") +
                        QString(folder).replace(QLatin1Char(' '), QStringLiteral("%20")) +
                        QStringLiteral("/xqb_wallpaper.bmp");
    const QString gnome = QStringLiteral("gsettings|set|org.gnome.desktop.background|");
    const QString mate = QStringLiteral("gsettings|set|org.mate.background|");
    const QString cinnamon = QStringLiteral("gsettings|set|org.cinnamon.desktop.background|");
    // The composer's styles: 0 tile, 1 centre, 2 stretch; gsettings', pcmanfm's, xfdesktop's and
    // Plasma's names for them (Plasma's fill modes: 3 tiled, 6 centred as it is, 0 stretched).
    struct Style {
        int style;
        QString option, mode, xfce, plasma;
    };
    const Style styles[] = {
        {kDesktopTile, QStringLiteral("wallpaper"), QStringLiteral("tile"), QStringLiteral("2"),
         QStringLiteral("3")},
        {kDesktopCentre, QStringLiteral("centered"), QStringLiteral("center"), QStringLiteral("1"),
         QStringLiteral("6")},
        {kDesktopStretch, QStringLiteral("stretched"), QStringLiteral("stretch"), QStringLiteral("3"),
         QStringLiteral("0")},
    };
    // The desktop, whether it also gets the root pixmap, and its calls for each style.
    struct Case {
        const char* desktop;
        bool rootPixmap;
        std::function<QStringList(const Style&)> calls;
    };
    const QString xfconf = QStringLiteral("xfconf-query|-c|xfce4-desktop|");
    const QString backdrop = QStringLiteral("-p|/backdrop/screen0/monitorVirtual-1/workspace0/");
    const Case cases[] = {
        {"MATE", true,
         [&](const Style& s) {
             return QStringList{mate + QStringLiteral("picture-filename|") + wallpaper + QLatin1Char('|'),
                                mate + QStringLiteral("picture-options|") + s.option + QLatin1Char('|')};
         }},
        {"X-Cinnamon", true,
         [&](const Style& s) {
             return QStringList{cinnamon + QStringLiteral("picture-uri|") + uri + QLatin1Char('|'),
                                cinnamon + QStringLiteral("picture-options|") + s.option + QLatin1Char('|')};
         }},
        {"LXQt", true,
         [&](const Style& s) {
             return QStringList{QStringLiteral("pcmanfm-qt|--set-wallpaper=") + wallpaper +
                                QStringLiteral("|--wallpaper-mode=") + s.mode + QLatin1Char('|')};
         }},
        {"LXDE", true,
         [&](const Style& s) {
             return QStringList{QStringLiteral("pcmanfm|--set-wallpaper=") + wallpaper +
                                QStringLiteral("|--wallpaper-mode=") + s.mode + QLatin1Char('|')};
         }},
        {"Budgie:GNOME", true,
         [&](const Style& s) {
             return QStringList{gnome + QStringLiteral("picture-uri|") + uri + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-options|") + s.option + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-uri-dark|") + uri + QLatin1Char('|')};
         }},
        // GNOME shows its own background: the root pixmap is left alone there, as it always was.
        {"ubuntu:GNOME", false,
         [&](const Style& s) {
             return QStringList{gnome + QStringLiteral("picture-uri|") + uri + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-options|") + s.option + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-uri-dark|") + uri + QLatin1Char('|')};
         }},
        // XFCE shows its own background: no root pixmap either.
        {"XFCE", false,
         [&](const Style& s) {
             return QStringList{xfconf + QStringLiteral("-l|"),
                                xfconf + backdrop + QStringLiteral("last-image|-n|-t|string|-s|") +
                                    wallpaper + QLatin1Char('|'),
                                xfconf + backdrop + QStringLiteral("image-style|-n|-t|int|-s|") + s.xfce +
                                    QLatin1Char('|'),
                                QStringLiteral("xfdesktop|--reload|")};
         }},
        // KDE Plasma is given a script for its shell, which sets every desktop's picture (a blank one
        // first, as Plasma reloads no unchanged path) and fill mode; it shows its own background too.
        {"KDE", false,
         [&](const Style& s) {
             return QStringList{
                 QStringLiteral(
                     "dbus-send|--session|--type=method_call|--dest=org.kde.plasmashell|"
                     "/PlasmaShell|org.kde.PlasmaShell.evaluateScript|string:"
                     "var all = desktops(); for (var i = 0; i < all.length; i++) { var d = all[i]; "
                     "d.wallpaperPlugin = 'org.kde.image'; "
                     "d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
                     "d.writeConfig('Image', ''); d.writeConfig('Image', \"") +
                 uri + QStringLiteral("\"); d.writeConfig('FillMode', ") + s.plasma +
                 QStringLiteral("); }|")};
         }},
    };
    for (const Case& c : cases) {
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        for (const auto& s : styles) {
            SCOPED_TRACE(std::string(c.desktop) + " style " + std::to_string(s.style));
            const unsigned long before = RootPixmap();
            SetDesktopWallpaper(s.style, 0, 0);
            EXPECT_EQ(TakeCalls(), c.calls(s));
            if (c.rootPixmap) {
                EXPECT_NE(RootPixmap(), before);
            } else {
                EXPECT_EQ(RootPixmap(), before);
            }
        }
    }
}
