#include "windows/settings/Preferences.h"
#include "Screenshots.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/HotKeyManager.h"

KELBO_SCREENSHOT("frmPreferences", [](ScreenshotStage& stage) -> QWidget* {
    // Hotkeys on with three of the four set, a skin chosen, the change at start and the exit after it.
    AppConfig.SkinList = QStringList()
                         << strSkinNone << QStringLiteral("Graphite") << QStringLiteral("Porcelain");
    stage.Store(QStringLiteral("APP_SKIN"), QStringLiteral("Graphite"));
    stage.Store(QStringLiteral("APP_TRAY_DBL_CLICK"), QStringLiteral("1"));
    stage.Store(QStringLiteral("APP_EXIT_CONFIRM"), QStringLiteral("T"));
    stage.Store(QStringLiteral("APP_CHANGE_AT_START"), QStringLiteral("T"));
    stage.Store(QStringLiteral("APP_EXIT_AFTER_CHANGE"), QStringLiteral("T"));
    stage.Store(QStringLiteral("HK_USEHOTKEYS"), QStringLiteral("T"));
    stage.Store(QStringLiteral("HK_NEXTWALLPAPER"), QString::number(hkCtrl | hkAlt | 'N'));
    stage.Store(QStringLiteral("HK_PREVWALLPAPER"), QString::number(hkCtrl | hkAlt | 'P'));
    stage.Store(QStringLiteral("HK_RANDOMWALLPAPER"), QString::number(hkCtrl | hkShift | hkAlt | 'R'));
    stage.Store(QStringLiteral("HK_LOCKCOMPUTER"), QStringLiteral("0"));
    return new TfrmPreferences();
});
