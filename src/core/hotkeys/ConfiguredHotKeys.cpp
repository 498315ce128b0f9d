#include "core/hotkeys/ConfiguredHotKeys.h"

#include "core/Messages.h"
#include "core/Seams.h"
#include "core/TrayBalloon.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/HotKeyManager.h"
#include <array>

namespace {
// In the order they are registered and released.
std::array<uint32_t, 4> ConfiguredCodes() {
    return {
        static_cast<uint32_t>(AppConfig.HkNextWallpaper), static_cast<uint32_t>(AppConfig.HkPrevWallpaper),
        static_cast<uint32_t>(AppConfig.HkRandomWallpaper), static_cast<uint32_t>(AppConfig.HkLockComputer)};
}

// A stored code of stray bits only names no key: it is no hotkey, like 0.
bool IsHotKey(uint32_t code) {
    return (code & hkCodeBits) != 0;
}
} // namespace

void RegisterHotKeys(THotKeyManager& HKManager) {
    for (uint32_t code : ConfiguredCodes()) {
        if (!IsHotKey(code) || HKManager.RegisterCode(code) != 0) continue;
        // Each refusal gets its own balloon; the tray shows the last one.
        ShowTrayBalloon(strErrorCantAssignHotKey + ' ' + HotKeyCodeToText(code, true), BalloonIcon::Error);
    }
}

void UnregisterHotKeys(THotKeyManager& HKManager) {
    for (uint32_t code : ConfiguredCodes())
        if (IsHotKey(code)) HKManager.UnregisterCode(code);
}
