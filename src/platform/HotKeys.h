#pragma once
// System-wide hotkeys: key combinations that reach the program whichever window has the focus.
// Keys are named by Windows virtual-key codes (VK_*, 0-255) and the modifier flags below, on every
// system, so that stored hotkeys mean the same key everywhere.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Modifier flags, with the values of the Windows hotkey calls (MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN).
enum HotKeyModifier : unsigned {
    kHotKeyAlt = 1,
    kHotKeyControl = 2,
    kHotKeyShift = 4,
    kHotKeyWin = 8,
};

// The combinations one owner holds. Create and use it on the GUI thread only: presses are reported
// there, from the event loop.
class HotKeys {
public:
    // A press of a held combination: the id Register returned, and the key and modifiers registered.
    using PressHandler = std::function<void(uint16_t id, uint16_t virtualKey, unsigned modifiers)>;

    HotKeys();
    // Releases every combination still held.
    ~HotKeys();
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // Takes the combination for this owner. Returns the id (never 0) under which its presses are
    // reported, or 0 when the combination is refused: another program holds it, this owner holds it
    // already, the keyboard has no such key, or there is no desktop to register with.
    // name: unique to the combination; the Windows side keeps the id as a global atom of this name.
    uint16_t Register(uint16_t virtualKey, unsigned modifiers, const std::string& name);
    // Gives the combination registered under id back; false when id is not held or the system
    // refused to release it.
    bool Unregister(uint16_t id);

    void SetPressHandler(PressHandler handler);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// True when nobody, this program included, holds the combination and it could be registered now.
// Probes without disturbing any live registration.
bool IsHotKeyFree(uint16_t virtualKey, unsigned modifiers);

// The readable name of a key ("A", "F5", "Page Up", "Num 7"); empty for a key without a name.
// localized: in the user's keyboard language; otherwise in US English.
std::string KeyName(uint16_t virtualKey, bool localized);

} // namespace platform
