// The program changing the desktop by itself: on its schedule (the clock moved on instead of
// waiting a minute) and on the "next wallpaper" hotkey pressed on the keyboard.
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "Recorders.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "tray/Schedule.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A program folder whose list holds a red and a green picture, stretched over the screen.
std::unique_ptr<TestProgramFolder> FolderWithPictures(DatabaseRecipe recipe) {
    recipe.Set.insert("WALLPAPER_POSITION", "3");
    recipe.Set.insert("WALLPAPER_RESAMPLE", "1");
    recipe.Set.insert("WALLPAPER_SHOW_CALENDAR", "F");
    recipe.Set.insert("WALLPAPER_ORDERED", "T");
    auto folder = std::make_unique<TestProgramFolder>(recipe);
    folder->OpenDataModule(false);
    for (const auto& [name, color] : {std::pair{"red.png", Qt::red}, std::pair{"green.png", Qt::green}}) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(color);
        EXPECT_TRUE(picture.save(folder->Path() + name));
        dataMod->tabFiles.Append();
        dataMod->tabFiles.SetField("folder", folder->Path());
        dataMod->tabFiles.SetField("filename", QString::fromLatin1(name));
        dataMod->tabFiles.Post();
    }
    dataMod->tabFiles.First();
    return folder;
}

// The colour the desktop shows in the middle of the screen, once it is the expected one or after
// the wait.
QColor DesktopColorBecomes(const QColor& expected, int waitMs = 4000) {
    QElapsedTimer timer;
    timer.start();
    QColor shown;
    do {
        QTest::qWait(100);
        const QImage root = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        shown = root.pixelColor(root.width() / 2, root.height() / 2);
    } while (shown != expected && timer.elapsed() < waitMs);
    return shown;
}

TEST(WallpaperChange, TheSchedulerChangesTheDesktopEveryInterval) {
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    DatabaseRecipe recipe;
    recipe.Set.insert("SCHED_ACTIVE", "T");
    recipe.Set.insert("SCHED_TYPE", "0");
    recipe.Set.insert("SCHED_HOURS", "0");
    recipe.Set.insert("SCHED_MINUTES", "1");
    recipe.Set.insert("APP_SHOWPOPUP", "F");
    auto folder = FolderWithPictures(recipe);
    RecordingBalloons balloons;
    TfrmMain form;
    ASSERT_TRUE(form.objAlarm->isActive());
    EXPECT_NE(DesktopColorBecomes(Qt::red, 1500), QColor(Qt::red)); // not before the minute is up

    clock.At = clock.At.addSecs(61);
    EXPECT_EQ(DesktopColorBecomes(Qt::red), QColor(Qt::red));
    EXPECT_EQ(GetConfigValue("WALLPAPER_LAST_ID"), "1");

    clock.At = clock.At.addSecs(61);
    EXPECT_EQ(DesktopColorBecomes(Qt::green), QColor(Qt::green));
    EXPECT_EQ(AppConfig.WallpaperLastId, 2);
    EXPECT_TRUE(balloons.Balloons.isEmpty());
}

TEST(WallpaperChange, TheNextHotkeyChangesTheDesktop) {
    DatabaseRecipe recipe;
    recipe.Set.insert("HK_USEHOTKEYS", "T");
    recipe.Set.insert("HK_NEXTWALLPAPER", "49230"); // Ctrl+Alt+N
    recipe.Set.insert("SCHED_ACTIVE", "F");
    auto folder = FolderWithPictures(recipe);
    RecordingBalloons balloons;
    TfrmMain form;
    EXPECT_TRUE(balloons.Balloons.isEmpty()); // the hotkeys were taken

    Xdotool({"key", "ctrl+alt+n"});
    EXPECT_EQ(DesktopColorBecomes(Qt::red), QColor(Qt::red));
    Xdotool({"key", "ctrl+alt+n"});
    EXPECT_EQ(DesktopColorBecomes(Qt::green), QColor(Qt::green));
}

} // namespace
