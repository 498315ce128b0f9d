// Packing hotkey codes and turning them into key names; hotkeys without a desktop.
#include "DefaultMessages.h"
#include "core/Messages.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/ConfiguredHotKeys.h"
#include "core/hotkeys/HotKeyManager.h"

#include <gtest/gtest.h>

namespace {

TEST(HotKeyCodes, MakeAndSplit) {
    EXPECT_EQ(MakeHotKeyCode(hkModControl | hkModAlt, 'N'), 0xC04Eu);
    EXPECT_EQ(MakeHotKeyCode(hkModShift | hkModWin, 0x70), 0x12070u);
    // Flag bits beyond the four modifiers are ignored.
    EXPECT_EQ(MakeHotKeyCode(0xF0 | hkModShift, 'A'), 0x2041u);

    struct Case {
        uint32_t code;
        uint8_t modifiers;
        uint16_t key;
    };
    const Case cases[] = {
        {0xC04E, hkModAlt | hkModControl, 78},
        {0x10000 | 'L', hkModWin, 'L'},
        {0x1E0FF, hkModAlt | hkModControl | hkModShift | hkModWin, 0xFF},
        // Stray bits above and between the fields are dropped.
        {0xFFF33F4E, hkModWin | hkModShift, 0x4E},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t modifiers = 0xEE;
        uint16_t key = 0xEEEE;
        SplitHotKeyCode(c.code, modifiers, key);
        EXPECT_EQ(modifiers, c.modifiers) << std::hex << c.code;
        EXPECT_EQ(key, c.key) << std::hex << c.code;
        EXPECT_EQ(MakeHotKeyCode(modifiers, key), c.code & hkCodeBits) << std::hex << c.code;
    }
}

TEST(HotKeyCodes, Text) {
    struct Case {
        uint32_t code;
        const char* text;
    };
    const Case cases[] = {
        {0xC04E, "Ctrl+Alt+N"},
        // The order is always Ctrl, Shift, Alt, Win.
        {0x1E04E, "Ctrl+Shift+Alt+Win+N"},
        {0xE04E, "Ctrl+Shift+Alt+N"},
        {0x12000 | '7', "Shift+Win+7"},
        // Navigation keys by their own names, not those of the keypad keys sharing their place.
        {36, "Home"},
        {hkCtrl | 33, "Ctrl+Page Up"},
        {hkAlt | 46, "Alt+Delete"},
        {0x67, "Num 7"},
        {0x6E, "Num Del"},
        {0x70, "F1"},
        {hkShift | 0x87, "Shift+F24"},
        {8, "Backspace"},
        {13, "Enter"},
        {27, "Esc"},
        {32, "Space"},
        {44, "Prnt Scrn"},
        {0x14, "Caps Lock"},
        {0x90, "Num Lock"},
        {0x5B, "Left Windows"},
        {hkCtrl | 0xBA, "Ctrl+;"},
        {hkCtrl | 0xDC, "Ctrl+\\"},
        {0xC0, "`"},
        // Browser, media and launch keys have no name of their own.
        {166, "Browser Back"},
        {hkCtrl | 172, "Ctrl+Browser Start/Home"},
        {179, "Play/Pause Media"},
        {183, "Start Application 2"},
        // A key without a name leaves the modifiers alone.
        {hkCtrl | 0, "Ctrl+"},
        {hkAlt | 0xFF, "Alt+"},
        {0x07, ""},
        // Stray bits do not show.
        {0x2C04E | 0x100, "Ctrl+Alt+N"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotKeyCodeToText(c.code, true).toStdString(), c.text) << std::hex << c.code;
        EXPECT_EQ(HotKeyCodeToText(c.code, false).toStdString(), c.text) << std::hex << c.code;
    }
}

TEST(HotKeyCodes, ExtraKeyNames) {
    EXPECT_EQ(ExtraKeyName(166), "Browser Back");
    EXPECT_EQ(ExtraKeyName(172), "Browser Start/Home");
    EXPECT_EQ(ExtraKeyName(176), "Next Track");
    EXPECT_EQ(ExtraKeyName(183), "Start Application 2");
    EXPECT_EQ(ExtraKeyName(165), "");
    EXPECT_EQ(ExtraKeyName(184), "");
    EXPECT_EQ(ExtraKeyName('N'), "");
}

// The modifier names come from the keyboard; one that writes Alt in capitals gets WIN.
TEST(HotKeyCodes, ModifierNamesFollowTheKeyboard) {
    struct Case {
        const char* alt;
        const char* win;
    };
    const Case cases[] = {{"ALT", "WIN"}, {"", "WIN"}, {"Alt", "Win"}, {"ALT GR", "Win"}, {"ÄLT", "Win"}};
    for (const Case& c : cases) {
        SetModifierNames("UMSCH", "STRG", QString::fromUtf8(c.alt));
        const QString alt = QString::fromUtf8(c.alt);
        EXPECT_EQ(HotKeyCodeToText(0x1E04E, true), "STRG+UMSCH+" + alt + "+" + c.win + "+N") << c.alt;
        // Texts that are not localized keep the English names.
        EXPECT_EQ(HotKeyCodeToText(0x1E04E, false), "Ctrl+Shift+Alt+Win+N") << c.alt;
    }
    SetModifierNames("Shift", "Ctrl", "Alt");
    EXPECT_EQ(HotKeyCodeToText(0x1E04E, true), "Ctrl+Shift+Alt+Win+N");
}

// Without an X server (a Wayland session, a console) every hotkey is refused and reported; nothing
// crashes.
TEST(HotKeyManagerWithoutDesktop, RefusesAndReports) {
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    SetDefaultMessages();
    InitConfig(AppConfig);
    AppConfig.HkNextWallpaper = hkCtrl | hkAlt | 'N';
    AppConfig.HkLockComputer = hkWin | 'L';
    struct Recorder : IBalloonSink {
        void ShowBalloon(const QString&, const QString& text, BalloonIcon, int) override { texts << text; }
        QStringList texts;
    } balloons;
    SetBalloonSink(&balloons);
    {
        THotKeyManager manager;
        EXPECT_EQ(manager.RegisterCode(hkCtrl | 'A'), 0);
        EXPECT_FALSE(manager.UnregisterCode(hkCtrl | 'A'));
        EXPECT_FALSE(IsHotKeyCodeFree(hkCtrl | 'A'));
        RegisterHotKeys(manager);
        UnregisterHotKeys(manager);
    }
    SetBalloonSink(nullptr);
    if (!display.isEmpty()) qputenv("DISPLAY", display);
    EXPECT_EQ(balloons.texts, QStringList({"Can't assign hotkey: Ctrl+Alt+N", "Can't assign hotkey: Win+L"}));
}

} // namespace
