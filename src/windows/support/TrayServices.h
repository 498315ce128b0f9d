#pragma once
// What the windows use of the running tray form: the change alarm, the hotkey manager, the folder
// monitor and the language every window reads. The tray form provides them while it lives, so the
// windows never need the tray form itself.

class QTimer;
class THotKeyManager;
class TFolderMonitor;
class TQLanguageSource;

class ITrayServices {
public:
    virtual QTimer* ChangeAlarm() const = 0;
    virtual THotKeyManager* HotKeys() const = 0;
    virtual TFolderMonitor* Monitor() const = 0;
    virtual TQLanguageSource* Language() const = 0;

protected:
    ~ITrayServices() = default;
};

// The running tray form's services, or null when there is none (tests of a lone window).
ITrayServices* TrayServices();
// The tray form registers itself when it is made and withdraws when it goes.
void RegisterTrayServices(ITrayServices* services);
void WithdrawTrayServices(const ITrayServices* services);
