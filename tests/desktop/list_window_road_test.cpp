// The road a new user takes, on the real program and a real X server: a double click on the tray
// icon opens the list, "Add folder" puts the pictures of the home folder in it, a row is picked and
// "Change wallpaper" puts it on the desktop.
#include "DesktopPictures.h"
#include "ProgramProcess.h"
#include "Waits.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A point of the desktop that no window covers (the list window sits in the middle of the screen).
const QPoint kUncovered(100, 100);

bool WindowGone(const QString& title, int timeoutMs = 15000) {
    return WaitUntil(
        [&] {
            return Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}).isEmpty();
        },
        timeoutMs, 100);
}

// A click at a point of a window's inside.
void ClickIn(const QString& window, int x, int y, int repeat = 1) {
    Xdotool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
    Xdotool({"click", "--repeat", QString::number(repeat), "--delay", "80", "1"});
}

TEST(ListWindowRoad, TrayDoubleClickAddFolderPickARowAndApplyIt) {
    DatabaseRecipe recipe;
    for (const auto& [key, value] :
         {std::pair{Setting::AppTrayDblClick, "1"}, std::pair{Setting::WallpaperPosition, "3"},
          std::pair{Setting::WallpaperResample, "1"}, std::pair{Setting::WallpaperShowCalendar, "F"},
          std::pair{Setting::SchedActive, "F"}, std::pair{Setting::AppChangeAtStart, "F"},
          std::pair{Setting::HkUseHotkeys, "F"}, std::pair{Setting::MonitorActive, "F"}})
        recipe.Change(key, value);
    TestProgramFolder folder(recipe);
    InstallProgramInto(folder.Path());
    // The user's home holds two pictures; the folder chooser starts there.
    QTemporaryDir home;
    for (const auto& [name, color] : {std::pair{"green.png", Qt::green}, std::pair{"red.png", Qt::red}}) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(color);
        ASSERT_TRUE(picture.save(home.path() + "/" + name));
    }
    ASSERT_NE(DesktopColor(kUncovered), QColor(Qt::red));

    QProcess program;
    StartProgram(program, folder.Path(),
                 {"HOME=" + home.path(), "XDG_CONFIG_HOME=" + home.path() + "/.config"});

    // The icon in the tray, double clicked.
    const QString icon = WaitForPlacedTrayIcon(program.processId());
    ASSERT_FALSE(icon.isEmpty()) << "no tray icon";
    ClickIn(icon, 11, 13, 2);
    const QString list = WaitForWindow("Configuration - Kelbo Wallpaper Vozirid");
    ASSERT_FALSE(list.isEmpty()) << "the list window did not open";

    // Add folder: the chooser opens on the home folder; Enter takes it.
    ClickIn(list, 290, 261);
    const QString chooser = WaitForWindow("Select a folder with pictures");
    ASSERT_FALSE(chooser.isEmpty()) << "no folder chooser";
    Xdotool({"windowfocus", "--sync", chooser});
    Xdotool({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(WindowGone("Select a folder with pictures"));
    ASSERT_TRUE(WindowGone("Adding files to the list, please wait ..."));
    // The list read again: the second row's text drawn where it is clicked.
    const auto secondRowDrawn = [&] {
        const QImage shown = QGuiApplication::primaryScreen()->grabWindow(list.toULongLong()).toImage();
        QSet<QRgb> colours;
        for (int x = 20; x < 120; ++x) colours.insert(shown.pixel(x, 65));
        return colours.size() > 2;
    };
    ASSERT_SOON_WITH_TIMEOUT(secondRowDrawn(), 10000) << "the list shows no second row";

    // The second row (red), then "Change wallpaper".
    ClickIn(list, 60, 65);
    ClickIn(list, 83, 435);
    EXPECT_EQ(DesktopColorBecomes(Qt::red, 8000, kUncovered), QColor(Qt::red));

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    folder.OpenDataModule(false);
    TQuery q(dataMod->cnData);
    q.SetSQL("select filename from files order by id");
    q.Open();
    QStringList names;
    for (; !q.Eof(); q.Next()) names << q.FieldByName("filename").toString();
    EXPECT_EQ(names, (QStringList{"green.png", "red.png"}));
    EXPECT_EQ(GetConfigValue(Setting::WallpaperLastId), "2");
}

} // namespace
