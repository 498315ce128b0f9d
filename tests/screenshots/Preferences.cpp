/*
 * One scene of the preferences window: a skin list of the no-skin entry plus two names, with
 * Graphite chosen, and the start, exit and hotkey settings on.
 */
#include "windows/settings/Preferences.h"
#include "Screenshots.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/HotKeyManager.h"

KELBO_SCREENSHOT("frmPreferences", [](ScreenshotStage& stage) -> QWidget* {
    // Hotkeys on with three of the four set, a skin chosen, the change at start and the exit after it.
    AppConfig.SkinList = QStringList()
                         << strSkinNone << QStringLiteral("Graphite") << QStringLiteral("Porcelain");
    stage.Store(Setting::AppSkin, QStringLiteral("Graphite"));
    stage.Store(Setting::AppTrayDblClick, QStringLiteral("1"));
    stage.Store(Setting::AppExitConfirm, QStringLiteral("T"));
    stage.Store(Setting::AppChangeAtStart, QStringLiteral("T"));
    stage.Store(Setting::AppExitAfterChange, QStringLiteral("T"));
    stage.Store(Setting::HkUseHotkeys, QStringLiteral("T"));
    // Each hotkey is stored as its modifier flags OR'd with the key's character code, written as a
    // decimal number; the lock hotkey's 0 is the one of the four left unset.
    stage.Store(Setting::HkNextWallpaper, QString::number(hkCtrl | hkAlt | 'N'));
    stage.Store(Setting::HkPrevWallpaper, QString::number(hkCtrl | hkAlt | 'P'));
    stage.Store(Setting::HkRandomWallpaper, QString::number(hkCtrl | hkShift | hkAlt | 'R'));
    stage.Store(Setting::HkLockComputer, QStringLiteral("0"));
    return new TfrmPreferences();
});
