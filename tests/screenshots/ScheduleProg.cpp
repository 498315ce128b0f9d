#include "windows/settings/ScheduleProg.h"
#include "Screenshots.h"

KELBO_SCREENSHOT("frmScheduleConfig", [](ScreenshotStage& stage) -> QWidget* {
    // A weekly change on working days at 7:30, in random order, announced by the popup.
    stage.Store(Setting::SchedType, QStringLiteral("2"));
    stage.Store(Setting::SchedHours, QStringLiteral("7"));
    stage.Store(Setting::SchedMinutes, QStringLiteral("30"));
    stage.Store(Setting::SchedDays, QStringLiteral("0111110"));
    stage.Store(Setting::WallpaperOrdered, QStringLiteral("F"));
    stage.Store(Setting::AppShowPopup, QStringLiteral("T"));
    stage.Store(Setting::AppShowPopupTime, QStringLiteral("20"));
    stage.Store(Setting::SchedActive, QStringLiteral("T"));
    return new TfrmScheduleConfig();
});
