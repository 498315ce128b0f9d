#pragma once
// Helpers for hotkey tests on a real X server: another program holding key combinations, key
// presses as a user makes them, and the state of the lock keys.

#include <string>

struct _XDisplay;

// X modifier masks (Xlib's values; Xlib's header does not mix with Qt's). The server's default
// keymap puts Alt on Mod1 and NumLock on Mod2.
inline constexpr unsigned kXShift = 1 << 0;
inline constexpr unsigned kXLock = 1 << 1;
inline constexpr unsigned kXControl = 1 << 2;
inline constexpr unsigned kXAlt = 1 << 3;
inline constexpr unsigned kXNumLock = 1 << 4;

// Another X client on the same desktop. Its grabs end with it.
class HotkeysOtherClient {
public:
    HotkeysOtherClient();
    ~HotkeysOtherClient();
    HotkeysOtherClient(const HotkeysOtherClient&) = delete;
    HotkeysOtherClient& operator=(const HotkeysOtherClient&) = delete;

    // Grabs the key of the key symbol (such as "n") with exactly the X modifier mask given; true when
    // the server granted the grab.
    bool Grab(const char* keysym, unsigned mask);

private:
    _XDisplay* m_display;
};

// Presses and releases a combination through XTEST, as a keyboard would ("ctrl+alt+n").
void HotkeysPress(const std::string& combination);
// The keycode of a key symbol in the server's current keymap; 0 when no key has it.
int HotkeysKeycodeOf(const char* keysym);
// Runs a command line program and waits for it; true when it exited with 0.
bool HotkeysRun(const std::string& program, const std::initializer_list<std::string>& arguments);
// The server's current modifier state (lock keys included).
unsigned HotkeysModifierState();
// Turns the lock key (Num_Lock or Caps_Lock, with its X mask) on or off.
void HotkeysSetLock(const char* key, unsigned mask, bool on);
