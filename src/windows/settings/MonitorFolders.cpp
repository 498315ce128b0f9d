/*
 * A dialog that switches folder monitoring on or off and sets the one folder to watch. BuildWindow
 * is given Design, which creates and wires the controls, and FormCreate, which fills them from
 * AppConfig; FormCreate uses those controls, so it needs Design to have run first. Ticking the box
 * enables the folder panel and its chooser button, and the chooser writes its result into the
 * read-only field. OK refuses an empty folder only while monitoring is ticked. It then stores both
 * settings in one change, copies them into AppConfig and points the tray's running monitor at the
 * result; Cancel closes without storing anything.
 */
#include "windows/settings/MonitorFolders.h"

#include "core/Messages.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/search/FolderMonitor.h"
#include "windows/support/TrayServices.h"
#include "windows/support/WindowSeams.h"
#include "windows/support/WindowSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

bool TBrowseForFolderDialog::Execute() {
    // Over the active window, starting where the chooser starts, without a title of its own.
    const QString chosen = Prompts().ChooseFolder(QApplication::activeWindow(), QString(), QString());
    // An empty result counts as cancelled and leaves m_path as it was.
    if (chosen.isEmpty()) return false;
    m_path = chosen;
    return true;
}

TfrmFoldersMonitor::TfrmFoldersMonitor(QWidget* parent)
    : TDialogWindow(parent, &TfrmFoldersMonitor::cmdCancelClick) {
    setObjectName(QStringLiteral("frmFoldersMonitor"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmFoldersMonitor::Design() {
    setWindowTitle(QStringLiteral("Folders monitoring"));
    setWindowFlags(kDialogFlags);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    chkMonitor = NewCheck(this, "chkMonitor", QStringLiteral("Monitor for folder changes"));
    layout->addWidget(chkMonitor);

    pnlFolder = NewControl<QFrame>(this, "pnlFolder");
    pnlFolder->setFrameShape(QFrame::StyledPanel);
    // Both the panel and its button start disabled, matching the unticked box; only
    // chkMonitorClick enables them.
    pnlFolder->setEnabled(false);
    auto* folder = new QVBoxLayout(pnlFolder);
    folder->setContentsMargins(10, 10, 10, 10);
    folder->setSpacing(6);
    lblFolder = NewLabel(pnlFolder, "lblFolder", QStringLiteral("Folder"));
    folder->addWidget(lblFolder);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    txtFolder = NewControl<QLineEdit>(pnlFolder, "txtFolder");
    // The folder can only come from the stored setting or from the chooser, never from typing.
    txtFolder->setReadOnly(true);
    txtFolder->setMinimumWidth(360);
    lblFolder->setBuddy(txtFolder);
    cmdSelectFolder = NewButton(pnlFolder, "cmdSelectFolder", QString());
    cmdSelectFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdSelectFolder->setEnabled(false);
    row->addWidget(txtFolder, 1);
    row->addWidget(cmdSelectFolder);
    folder->addLayout(row);
    lblIndication = NewLabel(pnlFolder, "lblIndication",
                             QStringLiteral("The following changes will be monitored and updated in the main "
                                            "wallpaper list: file and folder creation, file and folder "
                                            "deletion."));
    lblIndication->setWordWrap(true);
    folder->addWidget(lblIndication);
    layout->addWidget(pnlFolder);

    layout->addSpacing(4);
    layout->addLayout(NewOkCancelRow(this, cmdOk, cmdCancel));

    OnStateClick(chkMonitor, this, &TfrmFoldersMonitor::chkMonitorClick);
    OnClick(cmdSelectFolder, this, &TfrmFoldersMonitor::cmdSelectFolderClick);
    OnClick(cmdOk, this, &TfrmFoldersMonitor::cmdOkClick);
    OnClick(cmdCancel, this, &TfrmFoldersMonitor::cmdCancelClick);
}

void TfrmFoldersMonitor::FormCreate() {
    chkMonitor->setChecked(AppConfig.MonitorActive);
    txtFolder->setText(AppConfig.MonitorFolder);
}

void TfrmFoldersMonitor::chkMonitorClick() {
    // The button needs its own call: Qt keeps a child that was disabled on its own disabled even
    // when its parent becomes enabled.
    pnlFolder->setEnabled(chkMonitor->isChecked());
    cmdSelectFolder->setEnabled(chkMonitor->isChecked());
}

void TfrmFoldersMonitor::cmdSelectFolderClick() {
    TBrowseForFolderDialog dialog;
    dialog.Execute();
    // A fresh dialog's path stays empty on cancel, so the field keeps its earlier folder.
    if (!dialog.Path().isEmpty()) txtFolder->setText(dialog.Path());
}

void TfrmFoldersMonitor::cmdOkClick() {
    // Switching monitoring off with no folder is allowed; only "on" needs a folder.
    if (txtFolder->text().isEmpty() && chkMonitor->isChecked()) {
        ShowStandardInformation(strMsgSelectFolder);
        return;
    }
    StoreSettingsTogether([this] {
        SetConfigValue(Setting::MonitorActive, chkMonitor->isChecked());
        SetConfigValue(Setting::MonitorFolder, txtFolder->text());
    });
    // AppConfig is updated only after storing, so the running record matches what was written.
    AppConfig.MonitorFolder = txtFolder->text();
    AppConfig.MonitorActive = chkMonitor->isChecked();
    // The running monitor watches this folder alone from now on, or nothing when switched off.
    if (TrayServices()) TrayServices()->Monitor()->PointAt(AppConfig.MonitorFolder, AppConfig.MonitorActive);
    close();
}

void TfrmFoldersMonitor::cmdCancelClick() {
    close();
}
