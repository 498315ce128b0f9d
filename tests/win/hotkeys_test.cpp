// System-wide hotkeys: registrations under global atoms on a message-only window, presses reported on
// the owner's thread, and key names through the keyboard layout (the test prefix has the US layout).
#include "platform/HotKeys.h"

#include "WinPump.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint16_t kN = 'N';
constexpr unsigned kCtrlAlt = platform::kHotKeyControl | platform::kHotKeyAlt;

bool AtomExists(const wchar_t* name) {
    return GlobalFindAtomW(name) != 0;
}

// The hotkey window of the only HotKeys object alive: WM_HOTKEY goes there.
HWND HotKeyWindow() {
    return FindWindowExW(HWND_MESSAGE, nullptr, L"KelboWallpaperHotKeys", nullptr);
}

TEST(HotKeysTest, ACombinationIsHeldOnceUnderItsAtomUntilGivenBack) {
    platform::HotKeys first;
    const uint16_t id = first.Register(kN, kCtrlAlt, "HotKeyManagerHotKey49230");
    ASSERT_NE(id, 0);
    wchar_t atomName[64] = {};
    ASSERT_GT(GlobalGetAtomNameW(id, atomName, 64), 0u) << "the id is the global atom of the name";
    EXPECT_STREQ(atomName, L"HotKeyManagerHotKey49230");
    EXPECT_FALSE(platform::IsHotKeyFree(kN, kCtrlAlt)) << "our own combination counts as taken";
    EXPECT_TRUE(platform::IsHotKeyFree(kN, platform::kHotKeyControl)) << "another combination is free";

    // Refused from the same owner (under another name too) and from a second owner; a refusal keeps
    // no atom.
    EXPECT_EQ(first.Register(kN, kCtrlAlt, "HotKeyManagerHotKey49230"), 0);
    EXPECT_EQ(first.Register(kN, kCtrlAlt, "KelboSecondName"), 0);
    EXPECT_FALSE(AtomExists(L"KelboSecondName"));
    platform::HotKeys second;
    EXPECT_EQ(second.Register(kN, kCtrlAlt, "KelboOtherOwner"), 0);
    EXPECT_FALSE(AtomExists(L"KelboOtherOwner"));
    EXPECT_TRUE(AtomExists(L"HotKeyManagerHotKey49230")) << "the holder's atom survives the refusals";

    // One name for two combinations would give both the same id.
    EXPECT_EQ(first.Register('M', kCtrlAlt, "HotKeyManagerHotKey49230"), 0);
    EXPECT_TRUE(platform::IsHotKeyFree('M', kCtrlAlt));

    EXPECT_TRUE(first.Unregister(id));
    EXPECT_FALSE(AtomExists(L"HotKeyManagerHotKey49230"));
    EXPECT_FALSE(first.Unregister(id)) << "not held any more";
    EXPECT_TRUE(platform::IsHotKeyFree(kN, kCtrlAlt));
    const uint16_t again = second.Register(kN, kCtrlAlt, "KelboOtherOwner");
    EXPECT_NE(again, 0) << "given back, the combination is free for anyone";
    EXPECT_TRUE(second.Unregister(again));
}

TEST(HotKeysTest, DestructionGivesEverythingBack) {
    {
        platform::HotKeys keys;
        ASSERT_NE(keys.Register(kN, kCtrlAlt, "KelboDestroyA"), 0);
        ASSERT_NE(keys.Register(VK_F5, platform::kHotKeyWin, "KelboDestroyB"), 0);
    }
    EXPECT_TRUE(platform::IsHotKeyFree(kN, kCtrlAlt));
    EXPECT_TRUE(platform::IsHotKeyFree(VK_F5, platform::kHotKeyWin));
    EXPECT_FALSE(AtomExists(L"KelboDestroyA"));
    EXPECT_FALSE(AtomExists(L"KelboDestroyB"));
    EXPECT_EQ(HotKeyWindow(), nullptr) << "the window goes with its owner";
}

TEST(HotKeysTest, PressesOfHeldCombinationsReachTheHandlerOnTheOwnerThread) {
    struct Press {
        uint16_t id;
        uint16_t vk;
        unsigned modifiers;
        DWORD thread;
    };
    std::vector<Press> presses;
    platform::HotKeys keys;
    const uint16_t n = keys.Register(kN, kCtrlAlt, "KelboPressN");
    const uint16_t f9 = keys.Register(VK_F9, platform::kHotKeyShift | platform::kHotKeyWin, "KelboPressF9");
    ASSERT_NE(n, 0);
    ASSERT_NE(f9, 0);
    keys.SetPressHandler([&](uint16_t id, uint16_t vk, unsigned modifiers) {
        presses.push_back({id, vk, modifiers, GetCurrentThreadId()});
        // The handler may give its own combination back.
        if (id == f9) keys.Unregister(f9);
    });
    const HWND window = HotKeyWindow();
    ASSERT_NE(window, nullptr);

    // The system posts WM_HOTKEY to the window; a keyboard cannot be driven on the tests' private
    // window station, so the messages are posted as the system would, from another thread.
    std::thread poster([window, n, f9] {
        PostMessageW(window, WM_HOTKEY, n, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'N'));
        PostMessageW(window, WM_HOTKEY, f9, MAKELPARAM(MOD_SHIFT | MOD_WIN, VK_F9));
        PostMessageW(window, WM_HOTKEY, f9, MAKELPARAM(MOD_SHIFT | MOD_WIN, VK_F9)); // given back by now
        PostMessageW(window, WM_HOTKEY, 0xBFFF, MAKELPARAM(MOD_ALT, 'Q'));           // never registered
        PostMessageW(window, WM_HOTKEY, static_cast<WPARAM>(IDHOT_SNAPDESKTOP), 0);  // the system's own
    });
    poster.join();
    wintest::PumpFor(300);

    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].id, n);
    EXPECT_EQ(presses[0].vk, 'N');
    EXPECT_EQ(presses[0].modifiers, kCtrlAlt);
    EXPECT_EQ(presses[1].id, f9);
    EXPECT_EQ(presses[1].vk, VK_F9);
    EXPECT_EQ(presses[1].modifiers, platform::kHotKeyShift | platform::kHotKeyWin);
    for (const Press& p : presses) EXPECT_EQ(p.thread, GetCurrentThreadId());
    EXPECT_TRUE(platform::IsHotKeyFree(VK_F9, platform::kHotKeyShift | platform::kHotKeyWin));
}

// The names the keyboard layout gives, with the extended-key bit where a key shares its scan code
// with a keypad key; both the user's layout and the US English one are US English here.
TEST(HotKeysTest, KeyNamesThroughTheKeyboardLayout) {
    const HKL layout = GetKeyboardLayout(0);
    const struct {
        uint16_t vk;
        const char* name;
    } cases[] = {
        {'A', "A"},
        {'N', "N"},
        {'0', "0"},
        {VK_F1, "F1"},
        {VK_F12, "F12"},
        {VK_BACK, "Backspace"},
        {VK_TAB, "Tab"},
        {VK_RETURN, "Enter"},
        {VK_SHIFT, "Shift"},
        {VK_CONTROL, "Ctrl"},
        {VK_MENU, "Alt"},
        {VK_ESCAPE, "Esc"},
        {VK_SPACE, "Space"},
        {VK_CAPITAL, "Caps Lock"},
        {VK_SCROLL, "Scroll Lock"},
        // The navigation block, not the keypad keys of the same scan codes.
        {VK_PRIOR, "Page Up"},
        {VK_NEXT, "Page Down"},
        {VK_END, "End"},
        {VK_HOME, "Home"},
        {VK_LEFT, "Left"},
        {VK_UP, "Up"},
        {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},
        {VK_INSERT, "Insert"},
        {VK_DELETE, "Delete"},
        // The keypad itself.
        {VK_NUMPAD0, "Num 0"},
        {VK_NUMPAD7, "Num 7"},
        {VK_MULTIPLY, "Num *"},
        {VK_ADD, "Num +"},
        {VK_SUBTRACT, "Num -"},
        {VK_DECIMAL, "Num Del"},
        {VK_DIVIDE, "Num /"},
        {VK_NUMLOCK, "Num Lock"},
        {VK_LWIN, "Left Windows"},
        {VK_RWIN, "Right Windows"},
        {VK_APPS, "Application"},
        {VK_OEM_1, ";"},
        {VK_OEM_4, "["},
        // No scan code: no name.
        {0, ""},
        {0xFF, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::KeyName(c.vk, true), c.name) << "localized, key " << c.vk;
        EXPECT_EQ(platform::KeyName(c.vk, false), c.name) << "US English, key " << c.vk;
    }
    // The browser, media and launch keys have at most a character; their callers name them.
    for (uint16_t vk = VK_BROWSER_BACK; vk <= VK_LAUNCH_APP2; ++vk)
        EXPECT_LE(platform::KeyName(vk, true).size(), 1u) << "key " << vk;
    EXPECT_EQ(GetKeyboardLayout(0), layout) << "the thread's layout is left as it was";
}

} // namespace
