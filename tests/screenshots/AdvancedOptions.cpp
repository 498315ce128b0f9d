#include "windows/settings/AdvancedOptions.h"
#include "Screenshots.h"

KELBO_SCREENSHOT("frmAdvancedOptions", [](ScreenshotStage& stage) -> QWidget* {
    stage.Store(QStringLiteral("WALLPAPER_BACKGROUND"), QStringLiteral("5263440")); // a slate blue-grey
    stage.Store(QStringLiteral("WALLPAPER_RESAMPLE_MIN_PERCENT"), QStringLiteral("70"));
    return new TfrmAdvancedOptions();
});
