#pragma once
// The folder chooser of "Add folder": a tree of the file system's folders, the picture types to look
// for, whether to descend into subfolders and whether files already in the list may be added again.
// It hands its choice over through AppConfig (SelectedPath, FileTypeFlags, IncludeSubfolders,
// AllowDuplicates) and remembers the folder last selected in AppConfig.LastFolder.

#include "windows/support/WindowSupport.h"

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;
class TQFormLocalizer;

class TfrmSelFolder : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmSelFolder(QWidget* parent = nullptr);

    QTreeView* objFolders = nullptr;
    QCheckBox* chkSubFolders = nullptr;
    QCheckBox* chkAllowDuplicates = nullptr;
    QLabel* lblFileTypes = nullptr;
    QCheckBox* chkJPG = nullptr;
    QCheckBox* chkPNG = nullptr;
    QCheckBox* chkBMP = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The folder selected in the tree, as the tree gives it; empty when none is.
    QString SelectedFolder() const;
    // Selects a folder, or the nearest folder above it that exists; false when none does.
    bool SelectFolder(const QString& path);

public slots:
    void FormCreate();
    void cmdOkClick();
    void cmdCancelClick();

protected:
    // FormClose: whatever closes the window, the folder selected then is remembered.
    void closeEvent(QCloseEvent* event) override;

private:
    void Design();

    QFileSystemModel* m_folders = nullptr;
};
