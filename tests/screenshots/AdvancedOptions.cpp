/*
 * One scene of the advanced options window, on a stored background colour and a resample minimum
 * of 70.
 */
#include "windows/settings/AdvancedOptions.h"
#include "Screenshots.h"

KELBO_SCREENSHOT("frmAdvancedOptions", [](ScreenshotStage& stage) -> QWidget* {
    stage.Store(Setting::WallpaperBackground, QStringLiteral("5263440")); // a slate blue-grey
    stage.Store(Setting::WallpaperResampleMinPercent, QStringLiteral("70"));
    return new TfrmAdvancedOptions();
});
