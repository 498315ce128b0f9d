#pragma once
// The main form: never shown. It owns the tray icon and its menu, the scheduler alarm, the hotkeys,
// the folder monitor, the language source and the skin manager; its creation handler finishes the
// start-up, and its handlers are where everything the user does from the tray begins.

#include "core/Seams.h"
#include "windows/support/TrayServices.h"
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class QAction;
class THotKeyManager;
class TsSkinManager;
class TFindFile;
class TFolderMonitor;
class TQLanguageSource;
class TQFormLocalizer;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace platform {
class SingleInstance;
}

class TfrmMain : public QWidget, public ITrayServices, private IBalloonSink {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Components other windows reach.
    QSystemTrayIcon* objTray = nullptr;
    QTimer* objAlarm = nullptr;
    THotKeyManager* HKManager = nullptr;
    TsSkinManager* objSkinManager = nullptr;
    // The folder monitor: its timer tmrFolderMon, its search objFindMonitor and the change notifier
    // objShellVozirid.
    TFolderMonitor* FolderMonitor = nullptr;
    // The searches of start-up: language files and skins.
    TFindFile* objFindFile = nullptr;
    TFindFile* objFindSkin = nullptr;
    // The language every window's localizer reads, and this form's own localizer.
    TQLanguageSource* LangSource = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // What the windows reach of this form.
    QTimer* ChangeAlarm() const override { return objAlarm; }
    THotKeyManager* HotKeys() const override { return HKManager; }
    TFolderMonitor* Monitor() const override { return FolderMonitor; }
    TQLanguageSource* Language() const override { return LangSource; }

    // The tray menu.
    QMenu* mnuPop = nullptr;
    QAction* mnuChangeNext = nullptr;
    QAction* mnuChangePrev = nullptr;
    QAction* mnuVoziriDandom = nullptr;
    QAction* mnuLockComputer = nullptr;
    QAction* MenuItem1 = nullptr;
    QMenu* mnuCalendar = nullptr;
    QAction* mnuShowCalendar = nullptr;
    QAction* mnuCalendarSettings = nullptr;
    QMenu* mnuSchedule = nullptr;
    QAction* mnuAutoChange = nullptr;
    QAction* mnuShowPopupPreview = nullptr;
    QAction* mnuScheduleSettings = nullptr;
    QMenu* mnuFolderMonitoring = nullptr;
    QAction* mnuMonitoring = nullptr;
    QAction* mnuFolderSettings = nullptr;
    QAction* mnuConfigure = nullptr;
    QAction* mnuPreferences = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* MenuItem4 = nullptr;
    QAction* mnuExit = nullptr;

    // The exit countdown: one second per frame of imgCount.
    QTimer* tmrClose = nullptr;
    QList<QIcon> imgCount;

    // The tray's own picture.
    static QIcon ApplicationIcon();

public slots:
    void FormCreate();
    void objTrayLButtonDblClick();
    void HKManagerHotKeyPressed(quint32 HotKey, quint16 Index);
    void mnuChangeNextClick();
    void mnuChangePrevClick();
    void mnuVoziriDandomClick();
    // The change to the entry the popup preview chose; the alarm runs the same change through
    // SchedulerTick, so this handler is the form's own entry to it that nothing in the program calls.
    void mnuChangeUsingID();
    void mnuLockComputerClick();
    void mnuShowCalendarClick();
    void mnuShowPopupPreviewClick();
    void mnuMonitoringClick();
    void mnuAutoChangeClick();
    void mnuPopPopup();
    void mnuConfigureClick();
    void mnuCalendarSettingsClick();
    void mnuScheduleSettingsClick();
    void mnuFolderSettingsClick();
    void mnuPreferencesClick();
    void mnuAboutClick();
    void mnuExitClick();
    void tmrCloseTimer();
    void objAlarmAlarm();
    void ShowPopupPre();
    // The session ends: unregister the hotkeys and end the program, wherever it is (the program's
    // entry routes the end of the session here once the form exists).
    void WMEndSession();

protected:
    // FormClose: closing the main form ends the program.
    void closeEvent(QCloseEvent* event) override;

private:
    void Design();
    void BuildMenu();
    void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override;
    void ActivateFromAnotherCopy();
    // Steps of the creation handler, and the components the settings switch (Schedule.cpp).
    void ShowSplash();
    void ListSkins();
    void ApplySkin();
    void StartExitCountdown();
    void StopExitCountdown();
    void PointFolderMonitor();
    void SwitchAlarm(bool on);
    // Whether ShowPopupPre could show the popup preview.
    bool PopupPreviewShown();
    // Without a notification area at start the program would run unseen: say so once.
    void TellWhenNoTray();

    std::unique_ptr<platform::SingleInstance> abfOneInstance1;
    int8_t m_closeCounter = 0;
};

extern TfrmMain* frmMain;
