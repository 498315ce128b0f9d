#include "windows/settings/ScheduleProg.h"
#include "Screenshots.h"

KELBO_SCREENSHOT("frmScheduleConfig", [](ScreenshotStage& stage) -> QWidget* {
    // A weekly change on working days at 7:30, in random order, announced by the popup.
    stage.Store(QStringLiteral("SCHED_TYPE"), QStringLiteral("2"));
    stage.Store(QStringLiteral("SCHED_HOURS"), QStringLiteral("7"));
    stage.Store(QStringLiteral("SCHED_MINUTES"), QStringLiteral("30"));
    stage.Store(QStringLiteral("SCHED_DAYS"), QStringLiteral("0111110"));
    stage.Store(QStringLiteral("WALLPAPER_ORDERED"), QStringLiteral("F"));
    stage.Store(QStringLiteral("APP_SHOWPOPUP"), QStringLiteral("T"));
    stage.Store(QStringLiteral("APP_SHOWPOPUP_TIME"), QStringLiteral("20"));
    stage.Store(QStringLiteral("SCHED_ACTIVE"), QStringLiteral("T"));
    return new TfrmScheduleConfig();
});
