#include "windows/list/AddingFiles.h"

#include "core/Exceptions.h"
#include "core/Paths.h"
#include "core/data/Database.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "windows/support/WindowSupport.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {
// How long one run of additions may keep the window from answering the user.
constexpr qint64 kRunMs = 25;
// After an insert failed, the next picture waits this long.
constexpr int kPauseAfterFailureMs = 1000;
} // namespace

TfrmAddingFiles::TfrmAddingFiles(QWidget* parent) : TDialogWindow(parent, &TfrmAddingFiles::cmdCancelClick) {
    setObjectName(QStringLiteral("frmAddingFiles"));
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

TfrmAddingFiles::~TfrmAddingFiles() {
    m_closing = true;
    // A search is never freed while its thread runs: a stopped search that is still winding down
    // frees itself when it has ended. Stopped, it reports nothing more to this window.
    for (TFindFile* search : {objFileCount, objFolders}) {
        if (!search) continue;
        search->Abort();
        if (search->Busy()) {
            search->setParent(nullptr);
            search->OnSearchFinish = [](TFindFile* ended) { ended->deleteLater(); };
        }
    }
    // Nothing is committed here, where a failure could not be told: each run commits where it ends.
}

void TfrmAddingFiles::Design() {
    setWindowTitle(QStringLiteral("Adding files to the list, please wait ..."));
    // No title-bar buttons: the window ends with its search or by Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(514, 97);

    pnlFile = NewControl<QFrame>(this, "pnlFile", QRect(8, 8, 498, 28));
    pnlFile->setFrameShape(QFrame::StyledPanel);
    pnlFile->setFrameShadow(QFrame::Sunken);
    lblFile = NewLabel(pnlFile, "lblFile", QStringLiteral("c:\\.."), QRect(8, 5, 450, 18));

    prgProgress = NewControl<QProgressBar>(this, "prgProgress", QRect(8, 54, 370, 30));
    prgProgress->setRange(0, 100);
    prgProgress->setValue(0);
    prgProgress->setTextVisible(false);

    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"), QRect(418, 55, 88, 28));

    objFileCount = NewComponent<TFindFile>(this, "objFileCount");
    objFileCount->Threaded = true;
    objFileCount->OnFileMatch = [this](TFindFile* sender, const TFileDetails& fileInfo) {
        objFileCountFileMatch(sender, fileInfo);
    };
    objFolders = NewComponent<TFindFile>(this, "objFolders");
    objFolders->Threaded = true;
    objFolders->OnFileMatch = [this](TFindFile* sender, const TFileDetails& fileInfo) {
        objFoldersFileMatch(sender, fileInfo);
    };
    objFolders->OnSearchFinish = [this](TFindFile*) { Guarded([this] { objFoldersSearchFinish(); }); };

    OnClick(cmdCancel, this, &TfrmAddingFiles::cmdCancelClick);
}

void TfrmAddingFiles::FormCreate() {
    prgProgress->setValue(0);
    m_total = 0;
    m_done = 0;
    m_position = 0;
    m_allowDuplicates = AppConfig.AllowDuplicates != QLatin1String("0");
    // The chosen folder is one folder, whatever its name holds: no wildcard in it is expanded.
    for (TFindFile* search : {objFileCount, objFolders}) {
        TFileCriteria& files = search->Criteria.Files;
        files.SetFileName(AppConfig.FileMask);
        files.SetLiteralLocation(true);
        files.SetLocation(AppConfig.SelectedPath);
        files.SetSubfolders(AppConfig.IncludeSubfolders == QLatin1String("1"));
    }
    // The pictures are counted first, so that the progress bar knows the whole.
    objFileCount->Execute();
}

void TfrmAddingFiles::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is activated when it is shown; without a window manager it never is, so the first
    // showing stands for it.
    if (!m_activated)
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { FormActivate(); }); }, Qt::QueuedConnection);
}

void TfrmAddingFiles::FormActivate() {
    if (m_activated || m_closing) return;
    m_activated = true;
    objFolders->Execute();
}

void TfrmAddingFiles::objFileCountFileMatch(TFindFile*, const TFileDetails&) {
    m_total.fetch_add(1);
}

void TfrmAddingFiles::objFoldersFileMatch(TFindFile*, const TFileDetails& fileInfo) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queue.push_back({fileInfo.Location, fileInfo.Name});
        wake = !m_wakePosted;
        m_wakePosted = true;
    }
    // Never waits for the GUI thread: a wake-up is posted for the first picture of a batch.
    if (wake)
        QMetaObject::invokeMethod(
            this, [this] { HandleFound(); }, Qt::QueuedConnection);
}

void TfrmAddingFiles::BeginRun() {
    TDatabase& db = dataMod->cnData;
    if (!m_duplicateTest)
        m_duplicateTest = std::make_unique<TStatement>(
            db, QStringLiteral("select count(*) cuenta from files where folder = ? and filename = ?"));
    if (!m_insert)
        m_insert = std::make_unique<TStatement>(
            db, QStringLiteral("insert into files (folder, filename) values (?, ?)"));
    if (!db.InTransaction()) {
        db.StartTransaction();
        m_ownTransaction = true;
    }
}

void TfrmAddingFiles::EndRun() {
    TDatabase& db = dataMod->cnData;
    if (m_ownTransaction && db.InTransaction()) {
        try {
            db.Commit();
        } catch (...) {
            m_ownTransaction = false;
            m_uncommitted.clear();
            if (db.InTransaction()) db.Rollback();
            throw;
        }
    }
    m_ownTransaction = false;
    m_uncommitted.clear();
}

bool TfrmAddingFiles::AddOne(const Found& file) {
    QString folder = file.Folder;
    if (!folder.endsWith(PathDelim())) folder += PathDelim();
    // A picture already in the list is passed over. A failing duplicate test is not caught here: it
    // ends the adding.
    if (!m_allowDuplicates) {
        m_duplicateTest->Reset();
        m_duplicateTest->Bind(1, folder);
        m_duplicateTest->Bind(2, file.Name);
        const bool row = m_duplicateTest->Step();
        const qint64 cuenta = row ? m_duplicateTest->Column(0).toLongLong() : 0;
        m_duplicateTest->Reset();
        if (!row || cuenta != 0) return true;
    }
    // A picture that cannot be added gives false, and the adding ends.
    try {
        m_insert->Reset();
        m_insert->Bind(1, folder);
        m_insert->Bind(2, file.Name);
        m_insert->Step();
        m_insert->Reset();
        m_uncommitted.push_back({folder, file.Name});
        return true;
    } catch (const Exception&) {
        m_insert->Reset();
    }
    // The engine may have rolled back the whole run with the failed statement: what the run had
    // added is added again, so that only the failed picture is missing.
    TDatabase& db = dataMod->cnData;
    if (m_ownTransaction && !db.InTransaction()) {
        std::vector<Found> lost;
        lost.swap(m_uncommitted);
        m_ownTransaction = false;
        BeginRun();
        for (const Found& again : lost) {
            try {
                m_insert->Reset();
                m_insert->Bind(1, again.Folder);
                m_insert->Bind(2, again.Name);
                m_insert->Step();
                m_insert->Reset();
                m_uncommitted.push_back(again);
            } catch (const Exception&) {
                m_insert->Reset();
            }
        }
    }
    return false;
}

void TfrmAddingFiles::HandleFound() {
    if (m_closing || m_handling) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (Found& file : m_queue) m_pending.push_back(std::move(file));
        m_queue.clear();
        m_wakePosted = false;
    }
    if (m_paused) return;

    m_handling = true;
    QElapsedTimer run;
    run.start();
    QString shown;
    bool failed = false;
    try {
        if (!m_pending.empty()) BeginRun();
        while (!m_pending.empty() && !m_closing) {
            const Found file = std::move(m_pending.front());
            m_pending.pop_front();
            // The picture's path, for the window to show.
            shown = file.Folder + (file.Folder.endsWith(PathDelim()) ? QString() : QString(PathDelim())) +
                    file.Name;
            const bool added = AddOne(file);
            // The progress bar moves every fifth picture.
            ++m_done;
            const int total = m_total.load();
            if (total > 0 && m_done % 5 == 0) m_position = 100 * m_done / total;
            if (!added) {
                failed = true;
                break;
            }
            if (run.elapsed() >= kRunMs) break;
        }
        EndRun();
    } catch (const Exception& e) {
        // The duplicate test (or the database) failed: the adding ends as at the end of the search,
        // keeping what was added before. When that cannot be committed either, it is lost, and told.
        QString lost;
        try {
            EndRun();
        } catch (const Exception& commit) {
            lost = commit.Message();
        }
        m_handling = false;
        m_pending.clear();
        if (!shown.isEmpty()) lblFile->setText(shown);
        ShowErrorBox(e.Message());
        if (!lost.isEmpty()) ShowErrorBox(lost);
        m_closing = true;
        StopSearches();
        close();
        return;
    }
    if (!shown.isEmpty()) lblFile->setText(shown);
    // The bar holds 0 to 100; a total that lags behind shows full.
    prgProgress->setValue(std::min(m_position, 100));
    m_handling = false;

    if (failed) {
        // The next picture no earlier than a second later; the window answers meanwhile.
        m_paused = true;
        QTimer::singleShot(kPauseAfterFailureMs, this, [this] {
            m_paused = false;
            HandleFound();
        });
        return;
    }
    if (!m_pending.empty()) {
        // Let the user's clicks in between runs.
        QMetaObject::invokeMethod(
            this, [this] { HandleFound(); }, Qt::QueuedConnection);
        return;
    }
    FinishWhenDone();
}

void TfrmAddingFiles::FinishWhenDone() {
    if (!m_searchEnded || m_closing || m_paused || m_handling || !m_pending.empty()) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_queue.empty()) return;
    }
    m_closing = true;
    StopSearches();
    close();
}

void TfrmAddingFiles::objFoldersSearchFinish() {
    // Every picture the search found is handled first, a pause included.
    m_searchEnded = true;
    HandleFound();
    FinishWhenDone();
}

void TfrmAddingFiles::cmdCancelClick() {
    // Nothing found after this point is added; a picture whose adding has begun is finished, as
    // every picture is added whole before the window takes the next click.
    m_closing = true;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_queue.clear();
    }
    m_pending.clear();
    StopSearches();
    close();
}

void TfrmAddingFiles::StopSearches() {
    objFolders->Abort();
    objFileCount->Abort();
}

void TfrmAddingFiles::closeEvent(QCloseEvent* event) {
    // The window has no close box; a close the window system asks for all the same (a key of the
    // desktop) is a Cancel.
    if (!m_closing) {
        m_closing = true;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_queue.clear();
        }
        m_pending.clear();
    }
    StopSearches();
    TDialogWindow::closeEvent(event);
}
