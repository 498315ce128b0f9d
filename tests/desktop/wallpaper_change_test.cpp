// The program changing the desktop by itself: on its schedule (the clock moved on instead of
// waiting a minute) and on the "next wallpaper" hotkey pressed on the keyboard.
#include "DesktopPictures.h"
#include "ProgramProcess.h"
#include "Recorders.h"
#include "StartedMainForm.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "tray/Schedule.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QList<QPair<QString, QColor>> kRedAndGreen{{"red.png", Qt::red}, {"green.png", Qt::green}};

TEST(WallpaperChange, TheSchedulerChangesTheDesktopEveryInterval) {
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    DatabaseRecipe recipe;
    recipe.Change(Setting::SchedActive, "T");
    recipe.Change(Setting::SchedType, "0");
    recipe.Change(Setting::SchedHours, "0");
    recipe.Change(Setting::SchedMinutes, "1");
    recipe.Change(Setting::AppShowPopup, "F");
    auto folder = FolderWithPictures(recipe, kRedAndGreen);
    RecordingBalloons balloons;
    StartedMainForm form;
    ASSERT_TRUE(form.objAlarm->isActive());
    EXPECT_NE(DesktopColorBecomes(Qt::red, 1500), QColor(Qt::red)); // not before the minute is up

    clock.At = clock.At.addSecs(61);
    EXPECT_EQ(DesktopColorBecomes(Qt::red), QColor(Qt::red));
    EXPECT_EQ(GetConfigValue(Setting::WallpaperLastId), "1");

    clock.At = clock.At.addSecs(61);
    EXPECT_EQ(DesktopColorBecomes(Qt::green), QColor(Qt::green));
    EXPECT_EQ(AppConfig.WallpaperLastId, 2);
    EXPECT_TRUE(balloons.Balloons.isEmpty());
}

TEST(WallpaperChange, TheNextHotkeyChangesTheDesktop) {
    DatabaseRecipe recipe;
    recipe.Change(Setting::HkUseHotkeys, "T");
    recipe.Change(Setting::HkNextWallpaper, "49230"); // Ctrl+Alt+N
    recipe.Change(Setting::SchedActive, "F");
    auto folder = FolderWithPictures(recipe, kRedAndGreen);
    RecordingBalloons balloons;
    StartedMainForm form;
    EXPECT_TRUE(balloons.Balloons.isEmpty()); // the hotkeys were taken

    Xdotool({"key", "ctrl+alt+n"});
    EXPECT_EQ(DesktopColorBecomes(Qt::red), QColor(Qt::red));
    Xdotool({"key", "ctrl+alt+n"});
    EXPECT_EQ(DesktopColorBecomes(Qt::green), QColor(Qt::green));
}

} // namespace
