#pragma once
// The adding window of "Add folder": two searches of the chosen folder run on threads of their own,
// one counting the pictures (the progress bar's total), the other handing each picture over to be
// added to the list. Every use of the window and of the database happens here on the GUI thread, one
// picture after the other in the order the search found them. The window closes by itself when the
// search has ended and every picture it found was handled, or on Cancel.
//
// Pictures are added in short runs, each one transaction: a list of thousands of pictures is added
// in about the time the database needs to write it, and everything added is on disk within a fraction
// of a second.

#include "core/search/FindFile.h"
#include "windows/support/WindowSupport.h"

#include <QElapsedTimer>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TQFormLocalizer;
class TStatement;

class TfrmAddingFiles : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmAddingFiles(QWidget* parent = nullptr);
    ~TfrmAddingFiles() override;

    QFrame* pnlFile = nullptr;
    QLabel* lblFile = nullptr;
    QProgressBar* prgProgress = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The counting search and the adding search. They are not the window's children: one that is
    // still winding down when the window goes is freed when its thread has ended.
    TFindFile* objFileCount = nullptr;
    TFindFile* objFolders = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The counters: the counting search's total and the pictures handled so far. These and Paused are
    // what tests observe of the adding.
    int Total() const { return m_total.load(); }
    int Done() const { return m_done; }
    // The progress position last set (it may be above 100 while the count lags behind).
    int Position() const { return m_position; }
    // Waiting for the next picture after a failed one.
    bool Paused() const { return m_paused; }

public slots:
    void FormCreate();
    void FormActivate();
    void objFoldersSearchFinish();
    void cmdCancelClick();

public:
    // The search threads' match handlers: they only count, or queue the picture for the GUI thread.
    void objFileCountFileMatch(TFindFile* sender, const TFileDetails& fileInfo);
    void objFoldersFileMatch(TFindFile* sender, const TFileDetails& fileInfo);

protected:
    void showEvent(QShowEvent* event) override;
    // FormClose: whatever closes the window stops both searches; nothing is added after it.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Found {
        QString Folder;
        QString Name;
    };
    void Design();
    // Handles the pictures handed over so far (on the GUI thread).
    void HandleFound();
    // Adds one picture; false when its insert failed.
    bool AddOne(const Found& file);
    void BeginRun();
    void EndRun();
    // Closes the window once the search has ended and nothing is left to handle.
    void FinishWhenDone();
    void StopSearches();

    std::atomic<int> m_total{0};
    int m_done = 0;
    int m_position = 0;
    bool m_activated = false;
    bool m_searchEnded = false;
    bool m_closing = false;
    bool m_paused = false;
    bool m_handling = false;
    bool m_allowDuplicates = false;

    // Handed over by the adding search's thread.
    std::mutex m_lock;
    std::deque<Found> m_queue;
    bool m_wakePosted = false;
    // Taken from the queue, to be handled in order.
    std::deque<Found> m_pending;
    // Added in the transaction of the current run, not yet committed.
    std::vector<Found> m_uncommitted;
    bool m_ownTransaction = false;
    std::unique_ptr<TStatement> m_duplicateTest;
    std::unique_ptr<TStatement> m_insert;
};
