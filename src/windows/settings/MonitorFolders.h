#pragma once
// Folder monitoring: on or off, and the one folder whose pictures the wallpaper list follows. Opened
// from the tray (one instance) and from the list window (modal).

#include "windows/support/WindowSupport.h"
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TQFormLocalizer;

// The system's folder chooser: only folders of the file system can be chosen.
class TBrowseForFolderDialog {
public:
    // Shows the chooser over the active window; true when a folder was chosen, false when cancelled.
    bool Execute();
    // The chosen folder; empty until one was chosen.
    const QString& Path() const { return m_path; }

private:
    QString m_path;
};

class TfrmFoldersMonitor : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmFoldersMonitor(QWidget* parent = nullptr);

    QCheckBox* chkMonitor = nullptr;
    QFrame* pnlFolder = nullptr;
    QLabel* lblFolder = nullptr;
    QLineEdit* txtFolder = nullptr;
    QPushButton* cmdSelectFolder = nullptr;
    QLabel* lblIndication = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    TQFormLocalizer* Localizer = nullptr;

public slots:
    void FormCreate();
    void chkMonitorClick();
    void cmdSelectFolderClick();
    void cmdOkClick();
    void cmdCancelClick();

private:
    void Design();
};
