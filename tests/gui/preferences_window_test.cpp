// The preferences window on a real database: what it shows for stored values and what OK stores, the
// enabling chains, the autostart entry and its refusal, the key list, and the hotkey editor's checks
// that need no desktop (the combinations other programs hold are tried on a real X server in
// tests/desktop/preferences_hotkeys_test.cpp).
#include "TestWebSite.h"
#include "WindowTesting.h"
#include "core/Messages.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/HotKeyManager.h"
#include "localization/LanguageSetup.h"
#include "localization/QLocalSource.h"
#include "windows/downloads/Downloads.h"
#include "windows/settings/Preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>

namespace {

// A hotkey code is the modifier flags ORed with the key's code; for a letter that is its character
// value, so the row shows this as "Ctrl+Alt+N".
constexpr int32_t kCtrlAltN = hkCtrl | hkAlt | 'N';
constexpr int32_t kCtrlAltP = hkCtrl | hkAlt | 'P';
// The key part 0x74 is what the first case below expects to see shown as "Ctrl+Shift+F5".
constexpr int32_t kCtrlShiftF5 = hkCtrl | hkShift | 0x74;

// The order of every stored list in this file: StoreAll, StoredAll and the cases index by it. For
// example, mid(7, 4) in EnablingChains is change-at-start, exit-after-change, exit popup confirm
// and use-hotkeys.
const QList<Setting> kKeys{Setting::AppTrayDblClick,    Setting::AppLanguage,
                           Setting::AppPriority,        Setting::AppSkin,
                           Setting::AppLoadWindows,     Setting::AppSplash,
                           Setting::AppExitConfirm,     Setting::AppChangeAtStart,
                           Setting::AppExitAfterChange, Setting::AppExitPopupConfirm,
                           Setting::HkUseHotkeys,       Setting::HkNextWallpaper,
                           Setting::HkPrevWallpaper,    Setting::HkRandomWallpaper,
                           Setting::HkLockComputer};

// The desktop entry goes under the user's generic config location. TearDown removes it, so each
// test starts without one and no run leaves it behind.
QString AutostartEntry() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/KelboWallpaper.desktop");
}

class PreferencesWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Installed languages as start-up lists them; a name may come twice.
        AddDefaultLanguage(languages);
        languages.AddLanguage(QStringLiteral("Español"), QStringLiteral("/nowhere/spanish.lng"));
        languages.AddLanguage(QStringLiteral("Deutsch"), QStringLiteral("/nowhere/deutsch.lng"));
        languages.AddLanguage(QStringLiteral("Español"), QStringLiteral("/nowhere/spanish2.lng"));
        // From here on, windows built by the test list these four languages in this order: English
        // (Default) at 0, Español at 1, Deutsch at 2, and the second Español at 3.
        SetWindowLanguageSource(&languages);
        // Index 0 of the skin combo is no skin, 1 is Graphite and 2 is Porcelain. A stored
        // "DEFAULT_APP_SKIN" therefore shows as 0.
        AppConfig.SkinList = QStringList{strSkinNone, "Graphite", "Porcelain"};
    }
    // Both globals set in SetUp are put back, so later tests see neither this language source nor
    // these skins.
    void TearDown() override {
        WindowTest::TearDown();
        SetWindowLanguageSource(nullptr);
        AppConfig.SkinList.clear();
        QFile::remove(AutostartEntry());
    }
    // value(i) past the end of values gives a null string, so a short list leaves the later keys
    // as they were stored. A literal "" is empty but not null, and is stored as an empty value.
    void StoreAll(const QStringList& values) {
        for (int i = 0; i < kKeys.size(); ++i)
            if (!values.value(i).isNull()) Store(kKeys[i], values[i]);
    }
    // Read back in kKeys order, so the result lines up with a case's stored and afterOk lists.
    QStringList StoredAll() const {
        QStringList values;
        for (const Setting key : kKeys) values << Stored(key);
        return values;
    }
    // Indexes of the four lists, the check boxes (ticked, and "-" for a disabled one), and the rows as
    // text=tag.
    static QStringList Shown(TfrmPreferences* w) {
        // One character per box plus "-" when it is disabled. In the second case, "01001-00" is
        // exit-after-change ticked but disabled, with every other box usable.
        QString checks;
        for (QCheckBox* c : {w->chkLoadWindows, w->chkShowWelcome, w->chkExitConfirm, w->chkChangeAtStart,
                             w->chkExitApp, w->chkExitPopupConfirm, w->chkUseHotkeys})
            checks += QString(c->isChecked() ? "1" : "0") + (c->isEnabled() ? "" : "-");
        QStringList shown{QString::number(w->cboDblClick->currentIndex()),
                          QString::number(w->cboLanguage->currentIndex()),
                          QString::number(w->cboPriority->currentIndex()),
                          QString::number(w->cboSkin->currentIndex()), checks};
        // A row's Tag is the code it holds, so an empty row reads "=0" and a negative code shows
        // no text but keeps its Tag.
        for (QLineEdit* e :
             {w->txtHKNextWallpaper, w->txtHKPrevWallpaper, w->txtHKRandomWallpaper, w->txtHKLockComputer})
            shown << e->text() + "=" + e->property("Tag").toString();
        return shown;
    }

    // Owned by the fixture and handed to windows in SetUp; TearDown detaches it again.
    TQLanguageSource languages;
};

TEST_F(PreferencesWindow, StoredValuesShownAndStoredByOk) {
    const QString stray = QString::number(kCtrlAltN | 0x100000); // a bit no code uses
    const struct {
        const char* what;
        QStringList skins;
        QStringList stored; // kKeys order; keys past its end keep their values
        QStringList shown;  // Shown() order
        QStringList afterOk;
    } cases[] = {
        {"everything set; the last of two languages of one name",
         {},
         {"5", "Español", "1", "Porcelain", "T", "F", "T", "T", "T", "T", "T", QString::number(kCtrlAltN),
          QString::number(kCtrlAltP), "0", QString::number(kCtrlShiftF5)},
         {"5", "3", "1", "2", "1011111", "Ctrl+Alt+N=" + QString::number(kCtrlAltN),
          "Ctrl+Alt+P=" + QString::number(kCtrlAltP), "=0", "Ctrl+Shift+F5=" + QString::number(kCtrlShiftF5)},
         {"5", "Español", "1", "Porcelain", "T", "F", "T", "T", "T", "T", "T", QString::number(kCtrlAltN),
          QString::number(kCtrlAltP), "0", QString::number(kCtrlShiftF5)}},
        // Exit-after-change without change-at-start: disabled yet ticked, and its popup box usable.
        // Out of range: a double click of 300 (read as 44) and a priority of 7 select nothing and
        // store -1; a language that is gone selects English; a skin that is gone the first skin; a
        // code with a stray bit shows its keys and is stored as it was, a negative one shows nothing.
        {"out of range, gone, stray bits; hotkeys off",
         {},
         {"300", "Klingon", "7", "Gone", "F", "T", "F", "F", "T", "F", "F", stray, "-5", "0", "0"},
         {"-1", "0", "-1", "1", "01001-00", "Ctrl+Alt+N=" + stray, "=-5", "=0", "=0"},
         {"-1", "English (Default)", "-1", "Graphite", "F", "T", "F", "F", "T", "F", "F", stray, "-5", "0",
          "0"}},
        {"no skin",
         {},
         {"0", "Deutsch", "0", "DEFAULT_APP_SKIN"},
         {"0", "2", "0", "0"},
         {"0", "Deutsch", "0", "DEFAULT_APP_SKIN"}},
        // Empty means no skin as well, as at start.
        {"empty skin",
         {},
         {"0", "English (Default)", "0", ""},
         {"0", "0", "0", "0"},
         {"0", "English (Default)", "0", "DEFAULT_APP_SKIN"}},
        // With no skin installed nothing is selected, and OK stores no skin.
        {"only <None>",
         {strSkinNone},
         {"0", "", "0", "Graphite"},
         {"0", "0", "0", "-1"},
         {"0", "English (Default)", "0", "DEFAULT_APP_SKIN"}},
    };
    // All cases share one database and run in order. Keys that a shorter stored list leaves out
    // carry the previous case's values, which is why only the listed prefix is compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty skins list keeps the list already in place. Only the last case replaces it, so
        // no earlier case sees that replacement.
        if (!c.skins.isEmpty()) AppConfig.SkinList = c.skins;
        StoreAll(c.stored);
        // Created with new and never deleted here. OK closes it, FreeClosedWindows frees it, and
        // the QPointer becoming null proves both happened.
        auto* w = new TfrmPreferences();
        const QPointer<QWidget> alive(w);
        w->show();
        const QStringList shown = Shown(w);
        EXPECT_EQ(shown.mid(0, c.shown.size()), c.shown);
        Click(w->cmdOk);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << "OK closes the window";
        // A plain OK with nothing refused must raise no message box.
        EXPECT_TRUE(boxes.Boxes.isEmpty());
        EXPECT_EQ(StoredAll().mid(0, c.afterOk.size()), c.afterOk);
    }
}

// Each control moved away from its stored value by the user: OK stores that control's key, and only it.
TEST_F(PreferencesWindow, OkStoresEachControlsChange) {
    constexpr int32_t kCtrlShiftL = hkCtrl | hkShift | 'L';
    // The baseline each entry below moves one control away from. It has exit-after-change and its
    // popup box usable (change-at-start is T), and all four hotkey rows filled, so each delete
    // button has a code to clear.
    StoreAll({"1", "English (Default)", "0", "DEFAULT_APP_SKIN", "F", "T", "T", "T", "T", "F", "T",
              QString::number(kCtrlAltN), QString::number(kCtrlAltP), QString::number(kCtrlShiftF5),
              QString::number(kCtrlShiftL)});
    using W = TfrmPreferences;
    // Each entry gives the key, the text it must hold after OK, and the action on a fresh window.
    // Combo indexes follow SetUp's lists, so language 2 is Deutsch and skin 2 is Porcelain.
    ExpectOkStoresEachChange<W>({
        {Setting::AppTrayDblClick, "4", [](W* w) { Pick(w->cboDblClick, 4); }},
        {Setting::AppLanguage, "Deutsch", [](W* w) { Pick(w->cboLanguage, 2); }},
        {Setting::AppPriority, "1", [](W* w) { Pick(w->cboPriority, 1); }},
        {Setting::AppSkin, "Porcelain", [](W* w) { Pick(w->cboSkin, 2); }},
        {Setting::AppLoadWindows, "T", [](W* w) { Click(w->chkLoadWindows); }},
        {Setting::AppSplash, "F", [](W* w) { Click(w->chkShowWelcome); }},
        {Setting::AppExitConfirm, "F", [](W* w) { Click(w->chkExitConfirm); }},
        {Setting::AppChangeAtStart, "F", [](W* w) { Click(w->chkChangeAtStart); }},
        {Setting::AppExitAfterChange, "F", [](W* w) { Click(w->chkExitApp); }},
        {Setting::AppExitPopupConfirm, "T", [](W* w) { Click(w->chkExitPopupConfirm); }},
        {Setting::HkUseHotkeys, "F", [](W* w) { Click(w->chkUseHotkeys); }},
        {Setting::HkNextWallpaper, "0", [](W* w) { Click(w->cmdHKDelNextWallpaper); }},
        {Setting::HkPrevWallpaper, "0", [](W* w) { Click(w->cmdHKDelPrevWallpaper); }},
        {Setting::HkRandomWallpaper, "0", [](W* w) { Click(w->cmdHKDelRandomWallpaper); }},
        {Setting::HkLockComputer, "0", [](W* w) { Click(w->cmdHKDelLockComputer); }},
    });
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(PreferencesWindow, EnablingChains) {
    // Hotkeys off and the whole change-at-start chain unticked, so the window opens with every
    // dependent control disabled.
    StoreAll({"1", "", "0", "", "F", "T", "T", "F", "F", "F", "F"});
    auto* w = new TfrmPreferences();
    w->show();
    // The controls that follow the use-hotkeys box. cboKeys is checked on its own after the box is
    // ticked.
    const QList<QWidget*> editor{w->pnlKeyComb,
                                 w->pnlKeys,
                                 w->cmdHKAddNextWallpaper,
                                 w->cmdHKAddPrevWallpaper,
                                 w->cmdHKAddRandomWallpaper,
                                 w->cmdHKAddLockComputer,
                                 w->cmdHKDelNextWallpaper,
                                 w->cmdHKDelPrevWallpaper,
                                 w->cmdHKDelRandomWallpaper,
                                 w->cmdHKDelLockComputer};
    auto editorUsable = [&] {
        int usable = 0;
        for (QWidget* c : editor) usable += c->isEnabled();
        return usable;
    };
    EXPECT_EQ(editorUsable(), 0);
    Click(w->chkUseHotkeys);
    EXPECT_EQ(editorUsable(), editor.size());
    EXPECT_TRUE(w->cboKeys->isEnabled());

    EXPECT_FALSE(w->chkExitApp->isEnabled());
    EXPECT_FALSE(w->chkExitPopupConfirm->isEnabled());
    // The chain is ticked in order, because each box is only usable once the one before it is
    // ticked.
    Click(w->chkChangeAtStart);
    Click(w->chkExitApp);
    Click(w->chkExitPopupConfirm);
    // Unticking the first box leaves the others ticked; only the second becomes unusable.
    Click(w->chkChangeAtStart);
    EXPECT_FALSE(w->chkExitApp->isEnabled());
    EXPECT_TRUE(w->chkExitApp->isChecked());
    // The popup box follows whether exit-after-change is ticked, not whether it is usable, so it
    // stays enabled.
    EXPECT_TRUE(w->chkExitPopupConfirm->isEnabled());
    // Unchecking by code must reach the same handler as a click, or the editor would stay usable.
    w->chkUseHotkeys->setChecked(false); // by code as well
    EXPECT_EQ(editorUsable(), 0);
    Click(w->cmdOk);
    FreeClosedWindows();
    // Change-at-start off, the two exit boxes still ticked, and hotkeys off, exactly as the boxes
    // were left.
    EXPECT_EQ(StoredAll().mid(7, 4), QStringList({"F", "T", "T", "F"}));
}

TEST_F(PreferencesWindow, CancelEscAndCloseStoreNothing) {
    StoreAll(
        {"1", "Deutsch", "0", "Graphite", "F", "T", "T", "F", "F", "F", "T", QString::number(kCtrlAltN)});
    const QStringList before = StoredAll();
    // Every change below, including ticking load-at-start, must be dropped by each way of closing
    // without OK. The autostart entry is checked too, since ticking that box alone must not write
    // it.
    for (const char* closing : kClosingsWithoutOk) {
        auto* w = new TfrmPreferences();
        const QPointer<QWidget> alive(w);
        w->show();
        Click(w->chkLoadWindows);
        Click(w->cmdHKDelNextWallpaper);
        Click(w->chkUseHotkeys);
        // Set by code rather than by the user; this must not be stored either.
        w->cboSkin->setCurrentIndex(2);
        CloseWithoutOk(w, closing);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << closing;
        EXPECT_EQ(StoredAll(), before) << closing;
        EXPECT_FALSE(QFile::exists(AutostartEntry())) << closing;
    }
}

TEST_F(PreferencesWindow, AutostartEntryFollowsTheBoxAndItsRefusalIsReported) {
    Store(Setting::AppLoadWindows, "F");
    auto* w = new TfrmPreferences();
    w->show();
    Click(w->chkLoadWindows);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::AppLoadWindows), "T");
    QFile entry(AutostartEntry());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The entry must start this executable, so it names the application's own file path.
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains(QCoreApplication::applicationFilePath()));
    entry.close();

    w = new TfrmPreferences();
    w->show();
    Click(w->chkLoadWindows);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::AppLoadWindows), "F");
    EXPECT_FALSE(QFile::exists(AutostartEntry()));

    // An entry that cannot be written (the autostart folder is a file), or one that cannot be removed
    // (it is a folder with something in it): reported, and the other settings are stored all the same.
    const QString autostartFolder = QFileInfo(AutostartEntry()).path();
    // Cleared so each refusal below builds its obstacle from nothing.
    QDir(autostartFolder).removeRecursively();
    struct Refusal {
        const char* what;
        bool tick;
        std::function<void()> make;
        std::function<void()> undo;
    };
    // "write" puts a plain file where the autostart folder belongs, so the entry cannot be
    // created. "delete" makes the entry's own path a non-empty folder, so removing it fails. tick
    // is the state the click leads to.
    const Refusal refusals[] = {
        {"write", true,
         [&] {
             QFile f(autostartFolder);
             f.open(QIODevice::WriteOnly);
         },
         [&] { QFile::remove(autostartFolder); }},
        {"delete", false, [&] { QDir().mkpath(AutostartEntry() + "/inside"); },
         [&] { QDir(autostartFolder).removeRecursively(); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // Stored as the opposite of tick, so the click asks for exactly the change that is
        // refused.
        Store(Setting::AppLoadWindows, r.tick ? "F" : "T");
        // Splash goes from T to F in the same window, as the other setting that must be stored
        // despite the refusal.
        Store(Setting::AppSplash, "T");
        r.make();
        boxes.Boxes.clear();
        w = new TfrmPreferences();
        const QPointer<TfrmPreferences> open(w);
        w->show();
        Click(w->chkLoadWindows);
        Click(w->chkShowWelcome);
        Click(w->cmdOk);
        FreeClosedWindows();
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
        EXPECT_EQ(boxes.Boxes[0].Text, "Error when trying to write to the Windows registry");
        EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
        EXPECT_EQ(Stored(Setting::AppLoadWindows), r.tick ? "T" : "F");
        EXPECT_EQ(Stored(Setting::AppSplash), "F");
        // The in-memory configuration follows the box too, not only the database.
        EXPECT_EQ(AppConfig.AppLoadWindows, r.tick);
        EXPECT_TRUE(open.isNull()); // closed and freed
        // Undone before the next refusal, so the second case does not meet the first one's
        // obstacle.
        r.undo();
    }
}

TEST_F(PreferencesWindow, KeyListHoldsOnlyTheNamedKeysInCodeOrder) {
    auto* w = new TfrmPreferences();
    EXPECT_FALSE(w->cboKeys->isEditable()); // typed text would name no key
    // The list must not be empty, and it starts on its first key.
    ASSERT_GT(w->cboKeys->count(), 0);
    EXPECT_EQ(w->cboKeys->currentIndex(), 0);
    QStringList texts;
    int previous = -1;
    for (int i = 0; i < w->cboKeys->count(); ++i) {
        const int key = w->cboKeys->itemData(i).value<TPotentialKey>().Key;
        // Only these codes may appear, and each must be greater than the last, so the list keeps
        // code order with no repeats.
        EXPECT_TRUE((key >= 8 && key <= 9) || key == 13 || (key >= 20 && key <= 145)) << key;
        EXPECT_GT(key, previous);
        previous = key;
        // An item's text is the same function's output that the rows display, so a chosen key
        // reads alike in both places.
        EXPECT_EQ(w->cboKeys->itemText(i), HotKeyCodeToText(key));
        texts << w->cboKeys->itemText(i);
    }
    EXPECT_EQ(texts.mid(0, 4), QStringList({"Backspace", "Tab", "Enter", "Caps Lock"}));
    for (const char* key : {"A", "Z", "0", "F1", "F24", "Num 7", "Home", "Scroll Lock"})
        EXPECT_TRUE(texts.contains(key)) << key;
    // Modifiers are left out of the list, as are keys whose codes fall outside the allowed ranges.
    for (const char* key : {"Shift", "Ctrl", "Alt", "Browser Back", ";"})
        EXPECT_FALSE(texts.contains(key)) << key;
    w->close();
}

TEST_F(PreferencesWindow, AddingWithoutAModifierOnlyWarnsAndRemovingEmptiesTheRow) {
    // Hotkeys are on, so the add and delete buttons are usable, and the first two rows hold codes.
    StoreAll({"1", "", "0", "", "F", "T", "T", "F", "F", "F", "T", QString::number(kCtrlAltN),
              QString::number(kCtrlAltP)});
    auto* w = new TfrmPreferences();
    w->show();
    // A fresh window has no modifier chosen, so adding is refused with a warning. The row keeps
    // its code and text.
    Click(w->cmdHKAddNextWallpaper);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Kelbo Wallpaper Vozirid");
    EXPECT_EQ(boxes.Boxes[0].Text, "You must specify at least one special key");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Warning);
    EXPECT_EQ(w->RowCode(TfrmPreferences::kRowNextWallpaper), kCtrlAltN);
    EXPECT_EQ(w->txtHKNextWallpaper->text(), "Ctrl+Alt+N");

    Click(w->cmdHKDelPrevWallpaper);
    // Deleting leaves code 0 and empty text, and OK then stores "0" for that key.
    EXPECT_EQ(w->RowCode(TfrmPreferences::kRowPrevWallpaper), 0);
    EXPECT_EQ(w->txtHKPrevWallpaper->text(), "");
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::HkNextWallpaper), QString::number(kCtrlAltN));
    EXPECT_EQ(Stored(Setting::HkPrevWallpaper), "0");
}

TEST_F(PreferencesWindow, ALanguageInstalledFromMoreLanguagesIsListedChosenAndKeptByOk) {
    TestWebSite site;
    AddDownloadFolders(folder.Path());
    AppConfig.WebUrl = site.Root();
    // Set to 2 here so the later check shows the button itself switching it to 1.
    AppConfig.DownloadKind = 2;
    Store(Setting::AppLanguage, QString::fromUtf8("Español"));
    // Loads the stored settings into AppConfig, so Español is the language in use when the window
    // opens.
    LoadConfiguration();
    auto* w = new TfrmPreferences();
    w->show();
    const int listed = w->cboLanguage->count();
    // A visit that installs nothing leaves the list and the choice made in it as they were.
    w->cboLanguage->setCurrentIndex(w->cboLanguage->findText("Deutsch"));
    // Called with each modal window in place of a user. This first answer only checks that the
    // languages picture is on show, and closes without installing.
    modals.Answer = [](QWidget* window) {
        auto* downloads = qobject_cast<TfrmDownloads*>(window);
        ASSERT_NE(downloads, nullptr);
        EXPECT_TRUE(downloads->imgLanguages->isVisibleTo(downloads));
    };
    Click(w->cmdMoreLanguages);
    EXPECT_EQ(AppConfig.DownloadKind, 1);
    EXPECT_EQ(w->cboLanguage->count(), listed);
    EXPECT_EQ(w->cboLanguage->currentText(), "Deutsch");

    // French installed: the list shows it, chosen, and OK keeps it.
    modals.Answer = [](QWidget* window) {
        auto* downloads = qobject_cast<TfrmDownloads*>(window);
        ASSERT_NE(downloads, nullptr);
        downloads->show();
        QTableView* grid = downloads->grdFiles;
        ASSERT_EQ(grid->model()->index(1, 0).data().toString(), QString::fromUtf8("Français"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 0)).center());
        Click(downloads->cmdInstall);
        Click(downloads->cmdClose);
    };
    Click(w->cmdMoreLanguages);
    // modals.Shown records each visit, one per click of the button.
    EXPECT_EQ(modals.Shown, (QStringList{"TfrmDownloads", "TfrmDownloads"}));
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    // Installing stores the new language at once, before OK is clicked.
    EXPECT_EQ(Stored(Setting::AppLanguage), QString::fromUtf8("Français"));
    EXPECT_EQ(w->cboLanguage->count(), listed + 1);
    EXPECT_EQ(w->cboLanguage->currentText(), QString::fromUtf8("Français"));
    // The downloads visit returns to the preferences window without closing it.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->cmdMoreLanguages->toolTip(), "Donwload more languages from Internet");
    Click(w->cmdOk);
    EXPECT_EQ(Stored(Setting::AppLanguage), QString::fromUtf8("Français"));
    // The next preferences window of the run shows it chosen as well.
    modals.Answer = nullptr;
    auto* again = new TfrmPreferences();
    again->show();
    // The new language is known to windows created later in the run, not only to the one that
    // installed it.
    EXPECT_EQ(again->cboLanguage->currentText(), QString::fromUtf8("Français"));
    Click(again->cmdOk);
    EXPECT_EQ(Stored(Setting::AppLanguage), QString::fromUtf8("Français"));
}

} // namespace
