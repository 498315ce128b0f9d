// Each desktop that draws its own window over the root window is told of the wallpaper through its own
// settings, with the placement in its own words; the root-window pixmap is set as well. The desktops'
// tools are stand-ins on the PATH that note their arguments; the X server is real.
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
        // Each tool notes one line: its name and its arguments, each closed by "|".
        for (const char* tool : {"gsettings", "pcmanfm-qt", "pcmanfm"}) {
            QFile script(bin.filePath(QString::fromLatin1(tool)));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(
                "#!/bin/sh\n{ printf '%s|' \"$(basename \"$0\")\"; printf '%s|' \"$@\"; echo; } >> \"" +
                QFile::encodeName(Log()) + "\"\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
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
    // The desktop, whether it also gets the root pixmap, and its calls for tile, centre and stretch.
    struct Case {
        const char* desktop;
        bool rootPixmap;
        std::function<QStringList(const QString& option, const QString& mode)> calls;
    };
    const Case cases[] = {
        {"MATE", true,
         [&](const QString& option, const QString&) {
             return QStringList{mate + QStringLiteral("picture-filename|") + wallpaper + QLatin1Char('|'),
                                mate + QStringLiteral("picture-options|") + option + QLatin1Char('|')};
         }},
        {"X-Cinnamon", true,
         [&](const QString& option, const QString&) {
             return QStringList{cinnamon + QStringLiteral("picture-uri|") + uri + QLatin1Char('|'),
                                cinnamon + QStringLiteral("picture-options|") + option + QLatin1Char('|')};
         }},
        {"LXQt", true,
         [&](const QString&, const QString& mode) {
             return QStringList{QStringLiteral("pcmanfm-qt|--set-wallpaper=") + wallpaper +
                                QStringLiteral("|--wallpaper-mode=") + mode + QLatin1Char('|')};
         }},
        {"LXDE", true,
         [&](const QString&, const QString& mode) {
             return QStringList{QStringLiteral("pcmanfm|--set-wallpaper=") + wallpaper +
                                QStringLiteral("|--wallpaper-mode=") + mode + QLatin1Char('|')};
         }},
        {"Budgie:GNOME", true,
         [&](const QString& option, const QString&) {
             return QStringList{gnome + QStringLiteral("picture-uri|") + uri + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-options|") + option + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-uri-dark|") + uri + QLatin1Char('|')};
         }},
        // GNOME shows its own background: the root pixmap is left alone there, as it always was.
        {"ubuntu:GNOME", false,
         [&](const QString& option, const QString&) {
             return QStringList{gnome + QStringLiteral("picture-uri|") + uri + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-options|") + option + QLatin1Char('|'),
                                gnome + QStringLiteral("picture-uri-dark|") + uri + QLatin1Char('|')};
         }},
    };
    // The composer's styles: 0 tile, 1 centre, 2 stretch; gsettings' and pcmanfm's names for them.
    const struct {
        int style;
        QString option, mode;
    } styles[] = {
        {0, QStringLiteral("wallpaper"), QStringLiteral("tile")},
        {1, QStringLiteral("centered"), QStringLiteral("center")},
        {2, QStringLiteral("stretched"), QStringLiteral("stretch")},
    };
    for (const Case& c : cases) {
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        for (const auto& s : styles) {
            SCOPED_TRACE(std::string(c.desktop) + " style " + std::to_string(s.style));
            const unsigned long before = RootPixmap();
            SetDesktopWallpaper(s.style, 0, 0);
            EXPECT_EQ(TakeCalls(), c.calls(s.option, s.mode));
            if (c.rootPixmap) {
                EXPECT_NE(RootPixmap(), before);
            } else {
                EXPECT_EQ(RootPixmap(), before);
            }
        }
    }
}
