// System-wide hotkeys on a real X server: presses with the lock keys in any state, combinations
// other programs hold, releasing, and the configured hotkeys with their refusal balloons.
#include "DefaultMessages.h"
#include "HotkeysDesktop.h"
#include "Recorders.h"
#include "Waits.h"
#include "core/Messages.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/ConfiguredHotKeys.h"
#include "core/hotkeys/HotKeyManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kCtrlAltN = hkCtrl | hkAlt | 'N';
constexpr uint32_t kCtrlAltP = hkCtrl | hkAlt | 'P';

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultMessages();
        InitConfig(AppConfig);
    }
    void TearDown() override {
        HotkeysSetLock("Num_Lock", kXNumLock, false);
        HotkeysSetLock("Caps_Lock", kXLock, false);
    }

    // Presses the combination, then a sentinel that is known to arrive: presses are delivered in
    // order, so once the sentinel is in, whatever the first press caused is in too.
    void PressThenSentinel(THotKeyManager& manager, QSignalSpy& spy, const std::string& combination) {
        const uint16_t sentinel = manager.RegisterCode(hkCtrl | hkAlt | hkShift | 'Z');
        ASSERT_NE(sentinel, 0);
        HotkeysPress(combination);
        HotkeysPress("ctrl+alt+shift+z");
        ASSERT_TRUE(WaitUntil([&] { return !spy.isEmpty() && spy.last().at(1).toUInt() == sentinel; }));
        spy.removeLast();
        ASSERT_TRUE(manager.UnregisterCode(hkCtrl | hkAlt | hkShift | 'Z'));
    }

    RecordingBalloons balloons;
};

TEST_F(HotKeys, PressesArriveWhateverTheLockKeys) {
    THotKeyManager manager;
    QSignalSpy spy(&manager, &THotKeyManager::OnHotKeyPressed);
    const uint16_t index = manager.RegisterCode(kCtrlAltN);
    ASSERT_NE(index, 0);
    const uint32_t winShiftF5 = hkWin | hkShift | 0x74;
    const uint16_t winIndex = manager.RegisterCode(winShiftF5);
    ASSERT_NE(winIndex, 0);

    struct Locks {
        bool num, caps;
    };
    for (const Locks locks :
         {Locks{false, false}, Locks{true, false}, Locks{false, true}, Locks{true, true}}) {
        SCOPED_TRACE(testing::Message() << "NumLock " << locks.num << " CapsLock " << locks.caps);
        HotkeysSetLock("Num_Lock", kXNumLock, locks.num);
        HotkeysSetLock("Caps_Lock", kXLock, locks.caps);
        spy.clear();
        HotkeysPress("ctrl+alt+n");
        ASSERT_TRUE(WaitUntil([&] { return spy.size() == 1; }));
        EXPECT_EQ(spy[0][0].toUInt(), kCtrlAltN);
        EXPECT_EQ(spy[0][1].toUInt(), index);
        HotkeysPress("super+shift+F5");
        ASSERT_TRUE(WaitUntil([&] { return spy.size() == 2; }));
        EXPECT_EQ(spy[1][0].toUInt(), winShiftF5);
        EXPECT_EQ(spy[1][1].toUInt(), winIndex);
    }

    // Other modifiers on the same key are other combinations.
    spy.clear();
    for (const char* other : {"ctrl+n", "n", "ctrl+alt+shift+n", "alt+n", "ctrl+alt+m"})
        PressThenSentinel(manager, spy, other);
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(HotKeys, CombinationHeldByAnotherProgramIsRefused) {
    HotkeysOtherClient other;
    ASSERT_TRUE(other.Grab("n", kXControl | kXAlt));
    AppConfig.AppTitle = "Wallpaper title";
    AppConfig.HkNextWallpaper = kCtrlAltN;
    AppConfig.HkPrevWallpaper = kCtrlAltP;

    THotKeyManager manager;
    QSignalSpy spy(&manager, &THotKeyManager::OnHotKeyPressed);
    EXPECT_FALSE(IsHotKeyCodeFree(kCtrlAltN));
    RegisterHotKeys(manager);
    ASSERT_EQ(balloons.Balloons.size(), 1u);
    EXPECT_EQ(balloons.Balloons[0].Title, "Wallpaper title");
    EXPECT_EQ(balloons.Balloons[0].Text, "Can't assign hotkey: Ctrl+Alt+N");
    EXPECT_EQ(balloons.Balloons[0].Icon, BalloonIcon::Error);
    EXPECT_EQ(balloons.Balloons[0].TimeoutMs, 10000);

    // The refusal kept nothing, and the other hotkey works all the same.
    EXPECT_FALSE(manager.UnregisterCode(kCtrlAltN));
    HotkeysPress("ctrl+alt+p");
    ASSERT_TRUE(WaitUntil([&] { return spy.size() == 1; }));
    EXPECT_EQ(spy[0][0].toUInt(), kCtrlAltP);

    // Holding only the NumLock form of a combination is holding it too; nothing of ours stays
    // grabbed after the refusal, so the other program can still take the plain form.
    HotkeysOtherClient numLockOnly;
    ASSERT_TRUE(numLockOnly.Grab("q", kXControl | kXAlt | kXNumLock));
    EXPECT_EQ(manager.RegisterCode(hkCtrl | hkAlt | 'Q'), 0);
    EXPECT_TRUE(numLockOnly.Grab("q", kXControl | kXAlt));
}

TEST_F(HotKeys, ReleasingFreesTheCombination) {
    HotkeysOtherClient other;
    {
        THotKeyManager manager;
        ASSERT_NE(manager.RegisterCode(kCtrlAltN), 0);
        ASSERT_NE(manager.RegisterCode(kCtrlAltP), 0);
        EXPECT_FALSE(IsHotKeyCodeFree(kCtrlAltN));
        EXPECT_FALSE(other.Grab("n", kXControl | kXAlt));
        EXPECT_FALSE(other.Grab("n", kXControl | kXAlt | kXNumLock | kXLock));

        EXPECT_TRUE(manager.UnregisterCode(kCtrlAltN));
        EXPECT_FALSE(manager.UnregisterCode(kCtrlAltN));
        EXPECT_TRUE(IsHotKeyCodeFree(kCtrlAltN));
        EXPECT_TRUE(other.Grab("n", kXControl | kXAlt));
        EXPECT_FALSE(IsHotKeyCodeFree(kCtrlAltP));
    }
    // The manager gives everything back when it goes.
    EXPECT_TRUE(IsHotKeyCodeFree(kCtrlAltP));
    EXPECT_TRUE(other.Grab("p", kXControl | kXAlt));
}

// Probing whether our own combination is free must not drop our grab.
TEST_F(HotKeys, ProbingLeavesTheLiveHotkeyAlone) {
    THotKeyManager manager;
    QSignalSpy spy(&manager, &THotKeyManager::OnHotKeyPressed);
    ASSERT_NE(manager.RegisterCode(kCtrlAltN), 0);
    EXPECT_FALSE(IsHotKeyCodeFree(kCtrlAltN));
    EXPECT_FALSE(IsHotKeyCodeFree(kCtrlAltN));
    for (bool numLock : {false, true}) {
        HotkeysSetLock("Num_Lock", kXNumLock, numLock);
        spy.clear();
        HotkeysPress("ctrl+alt+n");
        ASSERT_TRUE(WaitUntil([&] { return spy.size() == 1; })) << "NumLock " << numLock;
    }
}

TEST_F(HotKeys, BadConfiguredCodes) {
    AppConfig.AppTitle = "T";
    // Stray bits beyond the code's fields.
    AppConfig.HkNextWallpaper = static_cast<int32_t>(kCtrlAltN | 0x20000 | 0x100);
    // The same combination for a second action.
    AppConfig.HkPrevWallpaper = kCtrlAltN;
    // F13: a key the keyboard lacks.
    AppConfig.HkRandomWallpaper = hkCtrl | 0x7C;
    // Nothing but stray bits: no hotkey.
    AppConfig.HkLockComputer = 0x100;

    THotKeyManager manager;
    QSignalSpy spy(&manager, &THotKeyManager::OnHotKeyPressed);
    RegisterHotKeys(manager);
    ASSERT_EQ(balloons.Balloons.size(), 2u);
    EXPECT_EQ(balloons.Balloons[0].Text, "Can't assign hotkey: Ctrl+Alt+N");
    EXPECT_EQ(balloons.Balloons[1].Text, "Can't assign hotkey: Ctrl+F13");

    // The hotkey with stray bits works, and reports the code as configured so that it compares
    // equal with the setting.
    HotkeysPress("ctrl+alt+n");
    ASSERT_TRUE(WaitUntil([&] { return spy.size() == 1; }));
    EXPECT_EQ(spy[0][0].toUInt(), static_cast<uint32_t>(AppConfig.HkNextWallpaper));

    UnregisterHotKeys(manager);
    EXPECT_TRUE(IsHotKeyCodeFree(kCtrlAltN));

    // A key with no code and no name.
    balloons.Balloons.clear();
    AppConfig.HkNextWallpaper = hkCtrl;
    AppConfig.HkPrevWallpaper = AppConfig.HkRandomWallpaper = AppConfig.HkLockComputer = 0;
    RegisterHotKeys(manager);
    ASSERT_EQ(balloons.Balloons.size(), 1u);
    EXPECT_EQ(balloons.Balloons[0].Text, "Can't assign hotkey: Ctrl+");

    // Without balloons a refusal is silent.
    SetBalloonSink(nullptr);
    RegisterHotKeys(manager);
    SetBalloonSink(&balloons);
    EXPECT_EQ(balloons.Balloons.size(), 1u);

    // No hotkeys configured: nothing registered, nothing shown.
    AppConfig.HkNextWallpaper = 0;
    RegisterHotKeys(manager);
    EXPECT_EQ(balloons.Balloons.size(), 1u);
    EXPECT_FALSE(manager.UnregisterCode(hkCtrl));
}

// A new keyboard mapping moves keys to other keycodes; the hotkeys follow their keys.
TEST_F(HotKeys, FollowsAKeyboardMappingChange) {
    THotKeyManager manager;
    QSignalSpy spy(&manager, &THotKeyManager::OnHotKeyPressed);
    ASSERT_NE(manager.RegisterCode(kCtrlAltN), 0);

    const int nCode = HotkeysKeycodeOf("n");
    const int mCode = HotkeysKeycodeOf("m");
    const auto swap = [&](const char* atN, const char* atM) {
        ASSERT_TRUE(HotkeysRun("xmodmap", {"-e", "keycode " + std::to_string(nCode) + " = " + atN, "-e",
                                           "keycode " + std::to_string(mCode) + " = " + atM}));
    };
    swap("m M", "n N");
    // The change reaches the manager as an event; once it has grabbed the key that now types n,
    // the combination is no longer free.
    EXPECT_TRUE(WaitUntil([] { return !IsHotKeyCodeFree(kCtrlAltN); }));
    HotkeysPress("ctrl+alt+n");
    const bool arrived = WaitUntil([&] { return spy.size() == 1; });
    swap("n N", "m M");
    ASSERT_TRUE(arrived);
    EXPECT_EQ(spy[0][0].toUInt(), kCtrlAltN);
}

} // namespace
