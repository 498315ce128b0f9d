// The per-user desktop store: the five values with their exact names, in the registry key's section,
// written by the real backend and read back; a store that cannot be written raises.
#include "core/Exceptions.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "platform/Desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ImageDesktopStore, RealBackendWritesTheFiveValuesAndReadsThemBack) {
    // No desktop to reach here: only the store is exercised.
    qunsetenv("DISPLAY");
    qunsetenv("XDG_CURRENT_DESKTOP");
    QTemporaryDir config;
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString savedPath = AppConfig.AppPath;
    AppConfig.AppPath = QStringLiteral("/opt/kelbo"); // no trailing separator: one is added

    SetDesktopWallpaper(kDesktopTile, 5, 5);
    const QString file = config.path() + QStringLiteral("/KelboWallpaper/desktop.ini");
    EXPECT_EQ(QString::fromStdString(platform::DesktopValuesFile()), file);
    QFile ini(file);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[Control Panel\\Desktop]\n"
                                        "Wallpaper=/opt/kelbo/xqb_wallpaper.bmp\n"
                                        "TileWallpaper=1\n"
                                        "WallpaperStyle=0\n"
                                        "WallpaperOriginX=0\n"
                                        "WallpaperOriginY=0\n"));
    SetDesktopWallpaper(kDesktopCentreAtOrigin, 40, 30);
    EXPECT_EQ(platform::ReadDesktopValues(),
              (platform::DesktopValues{"/opt/kelbo/xqb_wallpaper.bmp", "0", "0", "40", "30"}));
    EXPECT_FALSE(platform::ApplyStoredDesktopWallpaper()); // nothing to apply it to, and no crash

    // A store that cannot be written (its folder is a file) is an error the caller sees.
    QTemporaryDir blocked;
    QFile(blocked.filePath(QStringLiteral("KelboWallpaper"))).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_HOME", blocked.path().toLocal8Bit());
    EXPECT_THROW(SetDesktopWallpaper(kDesktopStretch, 0, 0), EInOutError);

    qputenv("XDG_CONFIG_HOME", savedHome);
    AppConfig.AppPath = savedPath;
}
