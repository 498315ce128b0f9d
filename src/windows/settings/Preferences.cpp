/*
 * A preferences dialog with two columns: application settings, and the hotkeys for four actions.
 * Each hotkey row keeps its code in its edit's "Tag" property, with 0 meaning no hotkey, and shows
 * the code's text. The modifier boxes and the key list put together a code that AddGlobalHotKey
 * checks against the system and against the other rows. FormCreate fills every control from
 * AppConfig. OK stores all settings in one change and updates the autostart entry, then
 * unregisters the old hotkeys, reloads the configuration and registers the hotkeys again only when
 * they are switched on. The language button opens the downloads window and refreshes the language
 * list after an install.
 */
#include "windows/settings/Preferences.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/hotkeys/ConfiguredHotKeys.h"
#include "core/hotkeys/HotKeyManager.h"
#include "core/services/Autostart.h"
#include "localization/QLocal.h"
#include "windows/downloads/Downloads.h"
#include "windows/support/TrayServices.h"
#include "windows/support/WindowSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hotkey rows, numbered from 1: the last one's number is their count.
constexpr int kRows = TfrmPreferences::kRowLockComputer;
// The name of the property on each row's edit that holds the row's hotkey code.
const char kTag[] = "Tag";
// The name under which the autostart entry is added and removed.
const QString kAutostartName = QStringLiteral("KelboWallpaper");

// The last item from index 1 on whose text is text; -1 when none is.
int LastMatchFromOne(const QComboBox* combo, const QString& text) {
    // Skipping index 0 passes over the fixed first item of either list, and a later duplicate
    // wins: for items "X", "A", "B", "A" and text "A" the result is 3.
    int found = -1;
    for (int i = 1; i < combo->count(); ++i)
        if (combo->itemText(i) == text) found = i;
    return found;
}

} // namespace

// The base window is handed cmdCancelClick, the same handler the Cancel button uses.
TfrmPreferences::TfrmPreferences(QWidget* parent) : TDialogWindow(parent, &TfrmPreferences::cmdCancelClick) {
    setObjectName(QStringLiteral("frmPreferences"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmPreferences::Design() {
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(kDialogFlags);

    // Builds a list from Latin-1 design texts, with one minimum width for all the lists of the
    // grid.
    auto combo = [](QWidget* parent, const char* name, std::initializer_list<const char*> items) {
        QStringList texts;
        for (const char* item : items) texts << QString::fromLatin1(item);
        QComboBox* c = NewList(parent, name, texts);
        c->setMinimumWidth(220);
        return c;
    };
    auto check = [](QWidget* parent, const char* name, const char* text) {
        return NewCheck(parent, name, QString::fromLatin1(text));
    };
    // Dependent boxes are shifted right by indent pixels to show which box they depend on.
    auto indented = [](QWidget* widget, int indent) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(indent, 0, 0, 0);
        row->addWidget(widget);
        return row;
    };

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    auto* columns = new QHBoxLayout();
    columns->setSpacing(18);
    layout->addLayout(columns);

    // The application settings.
    auto* app = new QVBoxLayout();
    app->setSpacing(8);
    lblApplicationSettings = NewLabel(this, "lblApplicationSettings", "Application settings");
    // This bold font is reused for the "Use hotkeys" box, so both column headings look the same.
    QFont bold = lblApplicationSettings->font();
    bold.setBold(true);
    lblApplicationSettings->setFont(bold);
    app->addWidget(lblApplicationSettings);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    lblDblClick = NewLabel(this, "lblDblClick", "Double click icon-tray");
    cboDblClick = combo(this, "cboDblClick",
                        {"Do nothing", "Show configuration window", "Next wallpaper", "Previous wallpaper",
                         "Random wallpaper", "Lock computer"});
    lblLanguage = NewLabel(this, "lblLanguage", "Language");
    cboLanguage = combo(this, "cboLanguage", {"English (Default)"});
    cmdMoreLanguages = NewControl<QToolButton>(this, "cmdMoreLanguages");
    cmdMoreLanguages->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdMoreLanguages->setToolTip(QStringLiteral("Donwload more languages from Internet"));
    lblSkin = NewLabel(this, "lblSkin", "Skin");
    // The skin list is empty at design; FormCreate adds the skins, and index 0 then counts as "no
    // skin" in cmdOkClick.
    cboSkin = combo(this, "cboSkin", {});
    lblPriority = NewLabel(this, "lblPriority", "Process priority");
    cboPriority = combo(this, "cboPriority", {"Normal", "Low"});
    // Entry i becomes grid row i, label in column 0 and list in column 1; the language button is
    // put next to the language list in row 1.
    const std::array<std::pair<QLabel*, QComboBox*>, 4> rows{{{lblDblClick, cboDblClick},
                                                              {lblLanguage, cboLanguage},
                                                              {lblSkin, cboSkin},
                                                              {lblPriority, cboPriority}}};
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        rows[i].first->setBuddy(rows[i].second);
        grid->addWidget(rows[i].first, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->addWidget(cmdMoreLanguages, 1, 2);
    grid->setColumnStretch(1, 1);
    app->addLayout(grid);
    app->addSpacing(4);

    chkLoadWindows = check(this, "chkLoadWindows", "Load with windows");
    chkShowWelcome = check(this, "chkShowWelcome", "Show welcome screen");
    chkExitConfirm = check(this, "chkExitConfirm", "Exit confirmation");
    chkChangeAtStart = check(this, "chkChangeAtStart", "Change wallpaper when application start");
    chkExitApp = check(this, "chkExitApp", "Exit application after changing the wallpaper");
    // These two boxes stay disabled until the box they depend on is ticked: ChangeAtStart enables
    // ExitApp, and ExitApp enables ExitPopupConfirm.
    chkExitApp->setEnabled(false);
    chkExitPopupConfirm = check(this, "chkExitPopupConfirm", "Show confirmation popup");
    chkExitPopupConfirm->setEnabled(false);
    app->addWidget(chkLoadWindows);
    app->addWidget(chkShowWelcome);
    app->addWidget(chkExitConfirm);
    app->addWidget(chkChangeAtStart);
    app->addLayout(indented(chkExitApp, 20));
    app->addLayout(indented(chkExitPopupConfirm, 40));
    app->addSpacing(4);
    lblRestart =
        NewLabel(this, "lblRestart", "For any changes in these options you must restart the application.");
    lblRestart->setWordWrap(true);
    app->addWidget(lblRestart);
    app->addStretch();
    columns->addLayout(app);

    // The hotkeys: a row per action, and the panel the combination to add is put together on.
    auto* keys = new QVBoxLayout();
    keys->setSpacing(8);
    chkUseHotkeys = check(this, "chkUseHotkeys", "Use hotkeys");
    chkUseHotkeys->setFont(bold);
    keys->addWidget(chkUseHotkeys);

    pnlKeyComb = NewControl<QFrame>(this, "pnlKeyComb");
    pnlKeyComb->setFrameShape(QFrame::StyledPanel);
    auto* comb = new QGridLayout(pnlKeyComb);
    comb->setContentsMargins(10, 10, 10, 10);
    comb->setHorizontalSpacing(6);
    comb->setVerticalSpacing(6);
    // The members are held by reference, so the loop below assigns each created widget straight
    // into its member.
    struct RowDesign {
        QLabel*& label;
        const char* labelName;
        const char* caption;
        QLineEdit*& edit;
        const char* editName;
        QPushButton*& add;
        const char* addName;
        QPushButton*& del;
        const char* delName;
    };
    const RowDesign rowDesigns[kRows] = {
        {lblHKNextWallpaper, "lblHKNextWallpaper", "Next wallpaper", txtHKNextWallpaper, "txtHKNextWallpaper",
         cmdHKAddNextWallpaper, "cmdHKAddNextWallpaper", cmdHKDelNextWallpaper, "cmdHKDelNextWallpaper"},
        {lblHKPrevWallpaper, "lblHKPrevWallpaper", "Previous wallpaper", txtHKPrevWallpaper,
         "txtHKPrevWallpaper", cmdHKAddPrevWallpaper, "cmdHKAddPrevWallpaper", cmdHKDelPrevWallpaper,
         "cmdHKDelPrevWallpaper"},
        {lblHKRandomWallpaper, "lblHKRandomWallpaper", "Random wallpaper", txtHKRandomWallpaper,
         "txtHKRandomWallpaper", cmdHKAddRandomWallpaper, "cmdHKAddRandomWallpaper", cmdHKDelRandomWallpaper,
         "cmdHKDelRandomWallpaper"},
        {lblHKLockComputer, "lblHKLockComputer", "Lock computer", txtHKLockComputer, "txtHKLockComputer",
         cmdHKAddLockComputer, "cmdHKAddLockComputer", cmdHKDelLockComputer, "cmdHKDelLockComputer"},
    };
    for (int i = 0; i < kRows; ++i) {
        const RowDesign& r = rowDesigns[i];
        r.label = NewLabel(pnlKeyComb, r.labelName, r.caption);
        r.edit = NewControl<QLineEdit>(pnlKeyComb, r.editName);
        r.edit->setReadOnly(true);
        r.edit->setMinimumWidth(170);
        // Each row starts with code 0, that is, no hotkey.
        r.edit->setProperty(kTag, 0);
        r.label->setBuddy(r.edit);
        r.add = NewButton(pnlKeyComb, r.addName, "Add");
        r.del = NewButton(pnlKeyComb, r.delName, "Remove");
        // Each hotkey row takes two grid rows: for index 1, the label spans columns 0 to 2 of grid
        // row 2, and the edit with its two buttons fills grid row 3.
        comb->addWidget(r.label, 2 * i, 0, 1, 3);
        comb->addWidget(r.edit, 2 * i + 1, 0);
        comb->addWidget(r.add, 2 * i + 1, 1);
        comb->addWidget(r.del, 2 * i + 1, 2);
    }
    comb->setColumnStretch(0, 1);
    keys->addWidget(pnlKeyComb);

    pnlKeys = NewControl<QFrame>(this, "pnlKeys");
    pnlKeys->setFrameShape(QFrame::StyledPanel);
    auto* keyPanel = new QVBoxLayout(pnlKeys);
    keyPanel->setContentsMargins(10, 8, 10, 8);
    keyPanel->setSpacing(6);
    auto* modifiers = new QHBoxLayout();
    modifiers->setSpacing(12);
    chkControl = check(pnlKeys, "chkControl", "Ctrl");
    chkShift = check(pnlKeys, "chkShift", "Shift");
    chkAlt = check(pnlKeys, "chkAlt", "Alt");
    chkWin = check(pnlKeys, "chkWin", "Win");
    for (QCheckBox* c : {chkControl, chkShift, chkAlt, chkWin}) modifiers->addWidget(c);
    modifiers->addStretch();
    keyPanel->addLayout(modifiers);
    auto* key = new QHBoxLayout();
    key->setSpacing(8);
    lblKey = NewLabel(pnlKeys, "lblKey", "Key");
    // Only the keys of the list can be chosen: typed text would name no key.
    cboKeys = NewControl<QComboBox>(pnlKeys, "cboKeys");
    cboKeys->setEditable(false);
    cboKeys->setMaxVisibleItems(16);
    cboKeys->setMinimumWidth(150);
    lblKey->setBuddy(cboKeys);
    key->addWidget(lblKey);
    key->addWidget(cboKeys);
    key->addStretch();
    keyPanel->addLayout(key);
    keys->addWidget(pnlKeys);
    keys->addStretch();
    columns->addLayout(keys);

    layout->addLayout(NewOkCancelRow(this, cmdOk, cmdCancel));

    OnClick(cmdOk, this, &TfrmPreferences::cmdOkClick);
    OnClick(cmdCancel, this, &TfrmPreferences::cmdCancelClick);
    OnStateClick(chkUseHotkeys, this, &TfrmPreferences::chkUseHotkeysClick);
    OnStateClick(chkChangeAtStart, this, &TfrmPreferences::chkChangeAtStartClick);
    OnStateClick(chkExitApp, this, &TfrmPreferences::chkExitAppClick);
    OnClick(cmdHKAddNextWallpaper, this, &TfrmPreferences::cmdHKAddNextWallpaperClick);
    OnClick(cmdHKAddPrevWallpaper, this, &TfrmPreferences::cmdHKAddPrevWallpaperClick);
    OnClick(cmdHKAddRandomWallpaper, this, &TfrmPreferences::cmdHKAddRandomWallpaperClick);
    OnClick(cmdHKAddLockComputer, this, &TfrmPreferences::cmdHKAddLockComputerClick);
    OnClick(cmdHKDelNextWallpaper, this, &TfrmPreferences::cmdHKDelNextWallpaperClick);
    OnClick(cmdHKDelPrevWallpaper, this, &TfrmPreferences::cmdHKDelPrevWallpaperClick);
    OnClick(cmdHKDelRandomWallpaper, this, &TfrmPreferences::cmdHKDelRandomWallpaperClick);
    OnClick(cmdHKDelLockComputer, this, &TfrmPreferences::cmdHKDelLockComputerClick);
    OnClick(cmdMoreLanguages, this, &TfrmPreferences::cmdMoreLanguagesClick);
}

int TfrmPreferences::ListLanguages() {
    // Index 0 of the language source is the built-in English, the design's first item.
    while (cboLanguage->count() > 1) cboLanguage->removeItem(cboLanguage->count() - 1);
    if (TQCustomLanguageSource* source = WindowLanguageSource())
        for (int i = 1; i < source->LanguageCount(); ++i) cboLanguage->addItem(source->GetLanguageName(i));
    // The result is -1 when the configured language is not among the listed names.
    return LastMatchFromOne(cboLanguage, AppConfig.AppLanguage);
}

void TfrmPreferences::FormCreate() {
    // The languages are listed before any index is chosen, since the index depends on the rebuilt
    // list.
    const int language = ListLanguages();
    // A stored index that is not in a list selects nothing.
    cboDblClick->setCurrentIndex(AppConfig.AppTrayDblClick);
    // An unknown language falls back to the built-in English at index 0.
    cboLanguage->setCurrentIndex(language >= 0 ? language : 0);
    cboPriority->setCurrentIndex(AppConfig.AppPriority);
    // A skin that is gone selects the first skin after "<None>"; an empty setting means no skin,
    // as at start.
    cboSkin->addItems(AppConfig.SkinList);
    // The stored "none" value and an empty setting both select index 0.
    if (AppConfig.AppSkin == QLatin1String(kAppSkinNone) || AppConfig.AppSkin.isEmpty()) {
        cboSkin->setCurrentIndex(0);
    } else {
        const int skin = LastMatchFromOne(cboSkin, AppConfig.AppSkin);
        // A skin that is no longer listed falls back to index 1; if there is no item 1, nothing is
        // selected and OK stores "none".
        cboSkin->setCurrentIndex(skin >= 0 ? skin : 1);
    }
    // Boxes that become ticked enable the boxes that depend on them.
    chkLoadWindows->setChecked(AppConfig.AppLoadWindows);
    chkShowWelcome->setChecked(AppConfig.AppSplash);
    chkExitApp->setChecked(AppConfig.AppExitAfterChange);
    chkExitPopupConfirm->setChecked(AppConfig.AppExitPopupConfirm);
    chkChangeAtStart->setChecked(AppConfig.AppChangeAtStart);
    chkExitConfirm->setChecked(AppConfig.AppExitConfirm);
    // The key list is filled once here; a second call would add every key again.
    GetPotentialKeys();
    // The hotkey editor follows the box also when the box keeps its design state.
    chkUseHotkeys->setChecked(AppConfig.HkUseHotkeys);
    chkUseHotkeysClick();
    // Each row takes its stored code; a code of 0 or below shows an empty row.
    SetRow(kRowNextWallpaper, AppConfig.HkNextWallpaper);
    SetRow(kRowPrevWallpaper, AppConfig.HkPrevWallpaper);
    SetRow(kRowRandomWallpaper, AppConfig.HkRandomWallpaper);
    SetRow(kRowLockComputer, AppConfig.HkLockComputer);
}

void TfrmPreferences::GetPotentialKeys() {
    // Adds every code from first to last that has a name, with the code kept as the item's data;
    // codes with no name are skipped. last must stay below 65535 for the loop to end.
    auto add = [this](uint16_t first, uint16_t last) {
        for (uint16_t key = first; key <= last; ++key) {
            const QString name = HotKeyCodeToText(key, true);
            if (!name.isEmpty()) cboKeys->addItem(name, QVariant::fromValue(TPotentialKey{key}));
        }
    };
    add(8, 9);
    add(13, 13);
    add(20, 145);
    // The first key is preselected, so a key is chosen whenever the list has any.
    if (cboKeys->count() > 0) cboKeys->setCurrentIndex(0);
}

// Maps a row number to its edit; any other number gives null.
QLineEdit* TfrmPreferences::RowEdit(int row) const {
    switch (row) {
    case kRowNextWallpaper:
        return txtHKNextWallpaper;
    case kRowPrevWallpaper:
        return txtHKPrevWallpaper;
    case kRowRandomWallpaper:
        return txtHKRandomWallpaper;
    case kRowLockComputer:
        return txtHKLockComputer;
    default:
        return nullptr;
    }
}

int32_t TfrmPreferences::RowCode(int row) const {
    const QLineEdit* edit = RowEdit(row);
    // An unknown row reads as 0, the same as an empty row.
    return edit ? edit->property(kTag).toInt() : 0;
}

void TfrmPreferences::SetRow(int row, int32_t code) {
    QLineEdit* edit = RowEdit(row);
    // row must be one of the four row numbers, since the edit is used without a null check.
    edit->setProperty(kTag, code);
    edit->setText(code > 0 ? HotKeyCodeToText(static_cast<uint32_t>(code), true) : QString());
}

void TfrmPreferences::AddGlobalHotKey(int row) {
    // The ticked modifier boxes are collected as bit flags; at least one of them is required.
    uint8_t modifiers = 0;
    if (chkControl->isChecked()) modifiers |= hkModControl;
    if (chkShift->isChecked()) modifiers |= hkModShift;
    if (chkAlt->isChecked()) modifiers |= hkModAlt;
    if (chkWin->isChecked()) modifiers |= hkModWin;
    if (modifiers == 0) {
        ShowWarningBox(strAtLeastOneSpecialKey);
        return;
    }
    // With no key selected (an empty list), nothing happens and no message is shown.
    if (cboKeys->currentIndex() < 0) return;
    const uint32_t code = MakeHotKeyCode(modifiers, cboKeys->currentData().value<TPotentialKey>().Key);
    // Taken by another program, or registered by this one.
    if (!IsHotKeyCodeFree(code)) {
        ShowErrorBox(strErrorHotkeyNotAvailable);
        return;
    }
    // Shown in another row, though not registered yet. Bits outside a code's own mean nothing.
    for (int other = kRowNextWallpaper; other <= kRows; ++other) {
        if (other != row && (static_cast<uint32_t>(RowCode(other)) & hkCodeBits) == code) {
            ShowErrorBox(strErrorHotkeyNotAvailable);
            return;
        }
    }
    // Only the shown row changes here; registration with the system waits for OK.
    SetRow(row, static_cast<int32_t>(code));
}

void TfrmPreferences::RemoveGlobalHotKey(int row) {
    // Clearing sets the code back to 0; a registered hotkey stays registered until OK re-registers
    // the set.
    SetRow(row, 0);
}

// Each Add and Remove handler only passes its own row number on.
void TfrmPreferences::cmdHKAddNextWallpaperClick() {
    AddGlobalHotKey(kRowNextWallpaper);
}
void TfrmPreferences::cmdHKAddPrevWallpaperClick() {
    AddGlobalHotKey(kRowPrevWallpaper);
}
void TfrmPreferences::cmdHKAddRandomWallpaperClick() {
    AddGlobalHotKey(kRowRandomWallpaper);
}
void TfrmPreferences::cmdHKAddLockComputerClick() {
    AddGlobalHotKey(kRowLockComputer);
}
void TfrmPreferences::cmdHKDelNextWallpaperClick() {
    RemoveGlobalHotKey(kRowNextWallpaper);
}
void TfrmPreferences::cmdHKDelPrevWallpaperClick() {
    RemoveGlobalHotKey(kRowPrevWallpaper);
}
void TfrmPreferences::cmdHKDelRandomWallpaperClick() {
    RemoveGlobalHotKey(kRowRandomWallpaper);
}
void TfrmPreferences::cmdHKDelLockComputerClick() {
    RemoveGlobalHotKey(kRowLockComputer);
}

void TfrmPreferences::chkUseHotkeysClick() {
    // The whole hotkey editor follows the box: both panels and every Add and Remove button, each
    // set explicitly. The box itself stays enabled.
    const bool on = chkUseHotkeys->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{
             pnlKeyComb, pnlKeys, cmdHKAddNextWallpaper, cmdHKAddPrevWallpaper, cmdHKAddRandomWallpaper,
             cmdHKAddLockComputer, cmdHKDelNextWallpaper, cmdHKDelPrevWallpaper, cmdHKDelRandomWallpaper,
             cmdHKDelLockComputer})
        w->setEnabled(on);
}

void TfrmPreferences::chkChangeAtStartClick() {
    // Unticking disables the dependent box but keeps its tick, and cmdOkClick stores that tick all
    // the same.
    chkExitApp->setEnabled(chkChangeAtStart->isChecked());
}

void TfrmPreferences::chkExitAppClick() {
    // Same rule one level down: the popup box keeps its tick while disabled.
    chkExitPopupConfirm->setEnabled(chkExitApp->isChecked());
}

void TfrmPreferences::cmdMoreLanguagesClick() {
    // The download kind is set in the shared record before the downloads window is created.
    AppConfig.DownloadKind = kDownloadLanguages;
    auto* downloads = new TfrmDownloads();
    bool installed = false;
    // The flag is a local captured by reference, so the connection must only fire while ShowModal
    // is running; the flag is read right after it returns.
    connect(downloads, &TfrmDownloads::LanguageInstalled, this, [&installed] { installed = true; });
    ShowModal(downloads);
    // A language installed there is chosen for the next start: the list shows it, chosen, so that OK
    // keeps that choice instead of writing the old one back.
    if (!installed) return;
    // The rebuilt list is matched against AppConfig.AppLanguage again, falling back to English at
    // index 0.
    const int language = ListLanguages();
    cboLanguage->setCurrentIndex(language >= 0 ? language : 0);
}

void TfrmPreferences::cmdOkClick() {
    // The keys, in one change: all of them stored, or none when one fails.
    StoreSettingsTogether([this] {
        // The tray action and the priority are stored as list indices, while the language is
        // stored by its shown name.
        SetConfigValue(Setting::AppTrayDblClick, cboDblClick->currentIndex());
        SetConfigValue(Setting::AppLanguage, cboLanguage->currentText());
        SetConfigValue(Setting::AppPriority, cboPriority->currentIndex());
        SetConfigValue(Setting::AppLoadWindows, chkLoadWindows->isChecked());
        SetConfigValue(Setting::AppSplash, chkShowWelcome->isChecked());
        SetConfigValue(Setting::HkNextWallpaper, RowCode(kRowNextWallpaper));
        SetConfigValue(Setting::HkPrevWallpaper, RowCode(kRowPrevWallpaper));
        SetConfigValue(Setting::HkRandomWallpaper, RowCode(kRowRandomWallpaper));
        SetConfigValue(Setting::HkLockComputer, RowCode(kRowLockComputer));
        SetConfigValue(Setting::HkUseHotkeys, chkUseHotkeys->isChecked());
        // Index 0 or no selection (-1) is stored as the "none" skin value, never as a skin name.
        SetConfigValue(Setting::AppSkin, cboSkin->currentIndex() <= 0 ? QString::fromLatin1(kAppSkinNone)
                                                                      : cboSkin->currentText());
        SetConfigValue(Setting::AppExitConfirm, chkExitConfirm->isChecked());
        SetConfigValue(Setting::AppChangeAtStart, chkChangeAtStart->isChecked());
        SetConfigValue(Setting::AppExitAfterChange, chkExitApp->isChecked());
        SetConfigValue(Setting::AppExitPopupConfirm, chkExitPopupConfirm->isChecked());
    });
    // The autostart entry follows the stored choice; a refused one is reported, the settings stay
    // stored all the same.
    try {
        if (chkLoadWindows->isChecked())
            AddToWindowsStartup(kAutostartName, QCoreApplication::applicationFilePath());
        else
            RemoveFromWindowsStartup(kAutostartName);
    } catch (const ERegistryException&) {
        ShowErrorBox(strErrorCantWriteRegistry);
    }
    // The old hotkeys go while the settings record still holds the codes that were registered.
    if (TrayServices()) UnregisterHotKeys(*TrayServices()->HotKeys());
    // Unregistering must happen before this reload and registering after it, so each one uses the
    // matching set of codes.
    LoadConfiguration();
    // With hotkeys switched off, or without tray services, the hotkeys stay unregistered after OK.
    if (chkUseHotkeys->isChecked() && TrayServices()) RegisterHotKeys(*TrayServices()->HotKeys());
    close();
}

void TfrmPreferences::cmdCancelClick() {
    // Cancel stores nothing, so row changes and box ticks are dropped.
    close();
}
