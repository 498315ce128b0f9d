// Hotkeys work when the program's windows do not go through the X server at all: the hotkey
// manager has an X connection of its own.
#include "HotkeysDesktop.h"
#include "Waits.h"
#include "core/hotkeys/HotKeyManager.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Runs before main creates the application, so Qt starts on the offscreen platform although an X
// server is there.
const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");

TEST(HotKeysOffscreen, PressesArrive) {
    ASSERT_TRUE(offscreen);
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    THotKeyManager manager;
    QSignalSpy spy(&manager, &THotKeyManager::OnHotKeyPressed);
    const uint16_t index = manager.RegisterCode(hkCtrl | hkAlt | 'N');
    ASSERT_NE(index, 0);
    EXPECT_FALSE(IsHotKeyCodeFree(hkCtrl | hkAlt | 'N'));
    HotkeysPress("ctrl+alt+n");
    ASSERT_TRUE(WaitUntil([&] { return spy.size() == 1; }));
    EXPECT_EQ(spy[0][0].toUInt(), hkCtrl | hkAlt | 'N');
    EXPECT_EQ(spy[0][1].toUInt(), index);
}

} // namespace
