#include "windows/settings/MonitorFolders.h"
#include "Screenshots.h"

KELBO_SCREENSHOT("frmFoldersMonitor", [](ScreenshotStage& stage) -> QWidget* {
    // A fixed path, so the picture stays the same from run to run.
    stage.Store(Setting::MonitorFolder, QStringLiteral("/home/ana/Pictures/Holidays"));
    stage.Store(Setting::MonitorActive, QStringLiteral("T"));
    return new TfrmFoldersMonitor();
});
