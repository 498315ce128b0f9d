// The preferences window's hotkey editor on a real X server, with the program's main form holding its
// hotkeys: combinations this program, another X client or another row of the window holds are
// refused, and OK gives the old combinations back and registers the new ones, which then work when
// pressed.
#include "HotkeysDesktop.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/HotKeyManager.h"
#include "tray/Schedule.h"
#include "windows/settings/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

constexpr uint32_t kCtrlAltN = hkCtrl | hkAlt | 'N';
constexpr uint32_t kCtrlAltP = hkCtrl | hkAlt | 'P';
constexpr uint32_t kCtrlAltG = hkCtrl | hkAlt | 'G';
constexpr uint32_t kCtrlAltK = hkCtrl | hkAlt | 'K';
constexpr uint32_t kCtrlShiftJ = hkCtrl | hkShift | 'J';

class PreferencesHotkeys : public WindowTest {
protected:
    // Puts a combination together on the key panel, as the user does.
    static void Pick(TfrmPreferences* w, uint32_t code) {
        w->chkControl->setChecked(code & hkCtrl);
        w->chkShift->setChecked(code & hkShift);
        w->chkAlt->setChecked(code & hkAlt);
        w->chkWin->setChecked(code & hkWin);
        const int index = w->cboKeys->findText(HotKeyCodeToText(code & 0xFF));
        ASSERT_GE(index, 0);
        w->cboKeys->setCurrentIndex(index);
    }
    QStringList Rows(TfrmPreferences* w) {
        return {w->txtHKNextWallpaper->text(), w->txtHKPrevWallpaper->text(), w->txtHKRandomWallpaper->text(),
                w->txtHKLockComputer->text()};
    }
    RecordingBalloons balloons;
};

TEST_F(PreferencesHotkeys, HeldCombinationsRefusedAndOkRegistersTheNewOnes) {
    Store(Setting::HkUseHotkeys, "T");
    Store(Setting::HkNextWallpaper, QString::number(kCtrlAltN));
    Store(Setting::HkPrevWallpaper, QString::number(kCtrlAltP));
    Store(Setting::HkRandomWallpaper, "0");
    Store(Setting::HkLockComputer, "0");
    TestMainForm form; // registers the stored hotkeys at start
    ASSERT_FALSE(IsHotKeyCodeFree(kCtrlAltN));
    HotkeysOtherClient other;
    ASSERT_TRUE(other.Grab("g", kXControl | kXAlt));
    ASSERT_TRUE(IsHotKeyCodeFree(kCtrlAltK));

    auto* w = new TfrmPreferences();
    w->show();
    const QStringList before = Rows(w);
    const struct {
        const char* what;
        uint32_t code;
        QPushButton* add;
    } refused[] = {
        {"this program's, for another row", kCtrlAltN, w->cmdHKAddRandomWallpaper},
        {"this program's, for its own row", kCtrlAltP, w->cmdHKAddPrevWallpaper},
        {"another client's", kCtrlAltG, w->cmdHKAddLockComputer},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        boxes.Boxes.clear();
        Pick(w, r.code);
        Click(r.add);
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
        EXPECT_EQ(boxes.Boxes[0].Text, "This hotkey is not available or is already in use");
        EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
        EXPECT_EQ(Rows(w), before);
    }

    // A free combination, then the same one for another row: held by the first row of the window,
    // though nobody has registered it yet.
    boxes.Boxes.clear();
    Pick(w, kCtrlAltK);
    Click(w->cmdHKAddRandomWallpaper);
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    EXPECT_EQ(w->txtHKRandomWallpaper->text(), "Ctrl+Alt+K");
    EXPECT_EQ(w->RowCode(TfrmPreferences::kRowRandomWallpaper), static_cast<int32_t>(kCtrlAltK));
    Click(w->cmdHKAddLockComputer);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Text, "This hotkey is not available or is already in use");
    EXPECT_EQ(w->RowCode(TfrmPreferences::kRowLockComputer), 0);
    // Nothing is registered before OK.
    EXPECT_TRUE(IsHotKeyCodeFree(kCtrlAltK));

    boxes.Boxes.clear();
    Pick(w, kCtrlShiftJ);
    Click(w->cmdHKAddNextWallpaper);
    EXPECT_EQ(Rows(w), QStringList({"Ctrl+Shift+J", "Ctrl+Alt+P", "Ctrl+Alt+K", ""}));
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    EXPECT_TRUE(balloons.Balloons.isEmpty()); // every new combination was registered
    EXPECT_EQ(Stored(Setting::HkNextWallpaper), QString::number(kCtrlShiftJ));
    EXPECT_EQ(Stored(Setting::HkRandomWallpaper), QString::number(kCtrlAltK));
    EXPECT_EQ(AppConfig.HkNextWallpaper, static_cast<int32_t>(kCtrlShiftJ));

    // The old combination is given back; the new ones reach the program when pressed.
    EXPECT_TRUE(IsHotKeyCodeFree(kCtrlAltN));
    EXPECT_FALSE(IsHotKeyCodeFree(kCtrlAltP));
    QSignalSpy spy(form->HKManager, &THotKeyManager::OnHotKeyPressed);
    HotkeysPress("ctrl+shift+j");
    HotkeysPress("ctrl+alt+k");
    ASSERT_TRUE(WaitUntil([&] { return spy.size() == 2; }));
    EXPECT_EQ(spy[0][0].toUInt(), kCtrlShiftJ);
    EXPECT_EQ(spy[1][0].toUInt(), kCtrlAltK);
}

TEST_F(PreferencesHotkeys, SwitchedOffTheCodesStayAndComeBackWhenSwitchedOn) {
    Store(Setting::HkUseHotkeys, "T");
    Store(Setting::HkNextWallpaper, QString::number(kCtrlAltN));
    Store(Setting::HkPrevWallpaper, "0");
    Store(Setting::HkRandomWallpaper, "0");
    Store(Setting::HkLockComputer, QString::number(kCtrlShiftJ));
    TestMainForm form;
    ASSERT_FALSE(IsHotKeyCodeFree(kCtrlShiftJ));

    auto* w = new TfrmPreferences();
    w->show();
    Click(w->chkUseHotkeys);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::HkUseHotkeys), "F");
    EXPECT_EQ(Stored(Setting::HkLockComputer), QString::number(kCtrlShiftJ));
    EXPECT_TRUE(IsHotKeyCodeFree(kCtrlAltN));
    EXPECT_TRUE(IsHotKeyCodeFree(kCtrlShiftJ));

    w = new TfrmPreferences();
    w->show();
    EXPECT_EQ(Rows(w), QStringList({"Ctrl+Alt+N", "", "", "Ctrl+Shift+J"}));
    Click(w->chkUseHotkeys);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_FALSE(IsHotKeyCodeFree(kCtrlAltN));
    EXPECT_FALSE(IsHotKeyCodeFree(kCtrlShiftJ));
}

} // namespace
