#pragma once
// The application settings: the tray icon's double click, language, skin, priority, starting with the
// session, the splash, the exit confirmation, the change at start and the exit after it, and the four
// global hotkeys with their editor. Opened from the tray (one instance) and from the list window
// (modal).

#include "windows/support/WindowSupport.h"
#include <QMetaType>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TQFormLocalizer;

// The key of one entry of the key list: its virtual-key code.
struct TPotentialKey {
    uint16_t Key = 0;
};
Q_DECLARE_METATYPE(TPotentialKey)

class TfrmPreferences : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmPreferences(QWidget* parent = nullptr);

    QLabel* lblApplicationSettings = nullptr;
    QLabel* lblDblClick = nullptr;
    QComboBox* cboDblClick = nullptr;
    QLabel* lblLanguage = nullptr;
    QComboBox* cboLanguage = nullptr;
    QToolButton* cmdMoreLanguages = nullptr;
    QLabel* lblSkin = nullptr;
    QComboBox* cboSkin = nullptr;
    QLabel* lblPriority = nullptr;
    QComboBox* cboPriority = nullptr;
    QCheckBox* chkLoadWindows = nullptr;
    QCheckBox* chkShowWelcome = nullptr;
    QCheckBox* chkExitConfirm = nullptr;
    QCheckBox* chkChangeAtStart = nullptr;
    QCheckBox* chkExitApp = nullptr;
    QCheckBox* chkExitPopupConfirm = nullptr;
    QLabel* lblRestart = nullptr;

    QCheckBox* chkUseHotkeys = nullptr;
    QFrame* pnlKeyComb = nullptr;
    QLabel* lblHKNextWallpaper = nullptr;
    QLabel* lblHKPrevWallpaper = nullptr;
    QLabel* lblHKRandomWallpaper = nullptr;
    QLabel* lblHKLockComputer = nullptr;
    QLineEdit* txtHKNextWallpaper = nullptr;
    QLineEdit* txtHKPrevWallpaper = nullptr;
    QLineEdit* txtHKRandomWallpaper = nullptr;
    QLineEdit* txtHKLockComputer = nullptr;
    QPushButton* cmdHKAddNextWallpaper = nullptr;
    QPushButton* cmdHKAddPrevWallpaper = nullptr;
    QPushButton* cmdHKAddRandomWallpaper = nullptr;
    QPushButton* cmdHKAddLockComputer = nullptr;
    QPushButton* cmdHKDelNextWallpaper = nullptr;
    QPushButton* cmdHKDelPrevWallpaper = nullptr;
    QPushButton* cmdHKDelRandomWallpaper = nullptr;
    QPushButton* cmdHKDelLockComputer = nullptr;
    QFrame* pnlKeys = nullptr;
    QCheckBox* chkControl = nullptr;
    QCheckBox* chkShift = nullptr;
    QCheckBox* chkAlt = nullptr;
    QCheckBox* chkWin = nullptr;
    QLabel* lblKey = nullptr;
    QComboBox* cboKeys = nullptr;

    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The hotkey rows, one per action, numbered from 1.
    enum : int { kRowNextWallpaper = 1, kRowPrevWallpaper, kRowRandomWallpaper, kRowLockComputer };
    // The hotkey code a row's edit holds (its Tag).
    int32_t RowCode(int row) const;

public slots:
    void FormCreate();
    void cmdOkClick();
    void cmdCancelClick();
    void chkUseHotkeysClick();
    void chkChangeAtStartClick();
    void chkExitAppClick();
    void cmdHKAddNextWallpaperClick();
    void cmdHKAddPrevWallpaperClick();
    void cmdHKAddRandomWallpaperClick();
    void cmdHKAddLockComputerClick();
    void cmdHKDelNextWallpaperClick();
    void cmdHKDelPrevWallpaperClick();
    void cmdHKDelRandomWallpaperClick();
    void cmdHKDelLockComputerClick();
    void cmdMoreLanguagesClick();

private:
    void Design();
    // Lists the built-in English and the program's languages; returns the last item from 1 on that is
    // the configured language (-1 when none is).
    int ListLanguages();
    // Fills the key list with every key the keyboard names, in code order.
    void GetPotentialKeys();
    void AddGlobalHotKey(int row);
    void RemoveGlobalHotKey(int row);
    QLineEdit* RowEdit(int row) const;
    void SetRow(int row, int32_t code);
};
