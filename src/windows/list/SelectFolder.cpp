/*
 * A dialog for choosing a folder of pictures. Design builds a folder-only tree over a
 * QFileSystemModel plus the check boxes, and FormCreate clears AppConfig.SelectedPath and
 * preselects the remembered folder or the home folder. Ok writes the tree's selection and the
 * boxes into AppConfig as strings of "1" and "0" and then closes; Cancel only closes, which leaves
 * SelectedPath empty. However the window closes, closeEvent stores the selected folder in
 * AppConfig.LastFolder, so Ok's choice is written before that happens.
 */
#include "windows/list/SelectFolder.h"

#include "core/data/tConfig.h"
#include "windows/support/WindowSupport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// A checked box gives "1" and an unchecked one "0".
QString Flag(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

TfrmSelFolder::TfrmSelFolder(QWidget* parent) : TDialogWindow(parent, &TfrmSelFolder::cmdCancelClick) {
    setObjectName(QStringLiteral("frmSelFolder"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmSelFolder::Design() {
    setWindowTitle(QStringLiteral("Select a folder with pictures"));
    setWindowFlags(kDialogFlags | Qt::WindowMaximizeButtonHint);
    setMinimumSize(405, 403);
    resize(405, 403);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(17, 16, 17, 10);
    layout->setSpacing(6);

    // Folders only, from the file system's root; hidden folders stay out, as in the shell's tree.
    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    // Loading starts at the root; deeper folders arrive later and are reported through
    // directoryLoaded.
    m_folders->setRootPath(QDir::rootPath());
    objFolders = NewControl<QTreeView>(this, "objFolders");
    objFolders->setModel(m_folders);
    objFolders->setHeaderHidden(true);
    // Only the name column stays visible; the model's other columns are hidden.
    for (int column = 1; column < m_folders->columnCount(); ++column) objFolders->hideColumn(column);
    objFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    objFolders->setMinimumSize(371, 248);
    layout->addWidget(objFolders, 1);

    chkSubFolders = NewCheck(this, "chkSubFolders", QStringLiteral("Include files in sub-folders"));
    layout->addWidget(chkSubFolders);
    chkAllowDuplicates =
        NewCheck(this, "chkAllowDuplicates", QStringLiteral("Allow duplicate files in the list"));
    layout->addWidget(chkAllowDuplicates);
    lblFileTypes = NewLabel(this, "lblFileTypes", QStringLiteral("Look for these file types"));
    layout->addSpacing(4);
    layout->addWidget(lblFileTypes);
    auto* types = new QHBoxLayout();
    types->setContentsMargins(12, 0, 0, 0);
    types->setSpacing(24);
    chkJPG = NewCheck(this, "chkJPG", QStringLiteral("JPG/JPEG"), true);
    chkPNG = NewCheck(this, "chkPNG", QStringLiteral("PNG"), true);
    chkBMP = NewCheck(this, "chkBMP", QStringLiteral("BMP"), true);
    types->addWidget(chkJPG);
    types->addWidget(chkPNG);
    types->addWidget(chkBMP);
    types->addStretch(1);
    layout->addLayout(types);

    layout->addSpacing(4);
    layout->addLayout(NewOkCancelRow(this, cmdOk, cmdCancel));

    // The tree reads folders in the background: once the folders above the selected one are read,
    // the selected folder is brought into view.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // Example: with /home/u/pics selected, loading /home or /home/u matches by prefix, so the
        // tree expands the ancestors again and recentres each time another level arrives.
        const QModelIndex current = objFolders->currentIndex();
        const QString selected = SelectedFolder();
        // Nothing happens when no folder is selected, or when the loaded folder is neither the
        // selection nor a prefix of it.
        if (selected.isEmpty() || !(selected == loaded || selected.startsWith(loaded))) return;
        for (QModelIndex up = current.parent(); up.isValid(); up = up.parent()) objFolders->expand(up);
        objFolders->scrollTo(current, QAbstractItemView::PositionAtCenter);
    });

    OnClick(cmdOk, this, &TfrmSelFolder::cmdOkClick);
    OnClick(cmdCancel, this, &TfrmSelFolder::cmdCancelClick);
}

void TfrmSelFolder::FormCreate() {
    // Cleared first so that any close other than Ok hands over no path.
    AppConfig.SelectedPath.clear();
    // Without a folder of the last time, the tree starts at the user's home.
    if (!AppConfig.LastFolder.isEmpty())
        SelectFolder(AppConfig.LastFolder);
    else
        SelectFolder(QDir::homePath());
}

QString TfrmSelFolder::SelectedFolder() const {
    const QModelIndex current = objFolders->currentIndex();
    // A current index that is not also selected counts as nothing chosen.
    if (!current.isValid() || !objFolders->selectionModel()->isSelected(current)) return QString();
    return m_folders->filePath(current);
}

bool TfrmSelFolder::SelectFolder(const QString& path) {
    QString folder = QDir::cleanPath(path);
    // Climbs until an existing folder is found: /home/u/gone/pics, with gone missing, becomes
    // /home/u/gone and then /home/u.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        // At the root, path() returns the same string, so a root that is not a folder ends the
        // search with false.
        if (up == folder) return false;
        folder = up;
    }
    if (folder.isEmpty()) return false;
    const QModelIndex index = m_folders->index(folder);
    // An invalid index means the model cannot reach the folder.
    if (!index.isValid()) return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) objFolders->expand(up);
    objFolders->setCurrentIndex(index);
    objFolders->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void TfrmSelFolder::cmdOkClick() {
    // Nothing is checked here: no folder or no type is handed over as it is.
    AppConfig.SelectedPath = SelectedFolder();
    // One character per type, in the order JPG, PNG, BMP; with JPG and BMP checked this gives
    // "101".
    AppConfig.FileTypeFlags = Flag(chkJPG) + Flag(chkPNG) + Flag(chkBMP);
    AppConfig.IncludeSubfolders = Flag(chkSubFolders);
    AppConfig.AllowDuplicates = Flag(chkAllowDuplicates);
    close();
}

void TfrmSelFolder::cmdCancelClick() {
    close();
}

void TfrmSelFolder::closeEvent(QCloseEvent* event) {
    AppConfig.LastFolder = SelectedFolder();
    TDialogWindow::closeEvent(event);
}
