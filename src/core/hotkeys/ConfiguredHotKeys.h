#pragma once
// The four configured hotkeys (next, previous and random wallpaper, lock computer) on the main
// form's hotkey manager.

class THotKeyManager;

// Registers every non-zero hotkey of AppConfig. Each one the system refuses is reported in an error
// balloon; the others are registered all the same. Does not look at HkUseHotkeys.
void RegisterHotKeys(THotKeyManager& HKManager);
// Releases every non-zero hotkey of AppConfig (call it while AppConfig still holds the codes that
// were registered).
void UnregisterHotKeys(THotKeyManager& HKManager);
