#pragma once
// The file search component: walks target folders (and their subfolders within level bounds), tests
// every entry against its criteria (SearchCriteria.h) and reports each one that passes. A search runs
// inside Execute, or, when Threaded is set, on a worker thread of its own; the end of a threaded
// search is then reported on the thread that created the component.
//
// Threading contract:
//  - inline: every event on the caller's thread;
//  - threaded: OnSearchBegin on the caller's thread, OnFolderChange and OnFileMatch on the worker
//    (never at the same time: the search's lock is held while they run), OnSearchFinish once, on the
//    creating thread, after the worker has stopped; OnSearchAbort on the thread that calls Abort;
//  - Abort waits until no handler runs while it keeps the calling thread's events flowing, so a
//    worker handler may wait for the GUI thread (a blocking queued call) without blocking an abort;
//    nothing is reported after OnSearchAbort but OnSearchFinish;
//  - the destructor never leaves a worker running: it aborts, waits for the worker (serving events
//    meanwhile) and raises no event.
// Each folder's listing is sorted by name, so results never depend on the file system's order.

#include "core/search/SearchCriteria.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

// One reported entry. Location is a full path ending in the separator. Reading an entry's mode, size
// and times costs a call to the file system per file, more than listing the folder itself, so the walk
// reads them only when the criteria test them; otherwise they are read on first use here. A copy may
// be kept and read later, but one object is not read from two threads at once.
class TFileDetails {
public:
    QString Location;
    QString Name;

    uint32_t Attributes() const;
    uint32_t Size() const; // low 32 bits
    // The times are part of what a search reports of each entry, all three kept together; the program
    // filters on them through the criteria and reads none itself (tests read the last two).
    TDateTime CreatedTime() const;
    TDateTime ModifiedTime() const;
    TDateTime AccessedTime() const;

    // The walk's knowledge of the entry; complete when its details have been read already.
    void SetEntry(const TFoundEntry& entry, bool complete) {
        m_entry = entry;
        m_complete = complete;
    }

private:
    const TFoundEntry& Complete() const;
    mutable TFoundEntry m_entry;
    mutable bool m_complete = false;
};

enum TFolderIgnore { fiNone = 0, fiJustThis = 1, fiJustSubfolders = 2, fiThisAndSubfolders = 3 };

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TFindFile : public QObject {
    Q_OBJECT
public:
    using TFileMatchEvent = std::function<void(TFindFile* sender, const TFileDetails& fileInfo)>;
    using TFolderChangeEvent =
        std::function<void(TFindFile* sender, const QString& folder, TFolderIgnore& ignoreFolder)>;
    using TNotifyEvent = std::function<void(TFindFile* sender)>;

    explicit TFindFile(QObject* parent = nullptr);
    ~TFindFile() override;

    // What the next search looks for; a running search works on its own copy.
    TSearchCriteria Criteria;
    bool Threaded = false;
    // Kept for the worker; ordinary threads here all run at one priority.
    TThreadPriority ThreadPriority = tpNormal;

    TFileMatchEvent OnFileMatch;
    TFolderChangeEvent OnFolderChange;
    TNotifyEvent OnSearchBegin;
    TNotifyEvent OnSearchFinish;
    TNotifyEvent OnSearchAbort;

    // Starts a search; ignored while one runs.
    void Execute();
    // Stops the running search; ignored when none runs or it is already aborted.
    void Abort();
    bool Busy() const { return m_busy; }

    // Folders of the last search whose listing (or an entry's details) could not be read, each ending
    // in the separator. Valid once the search has finished. A caller that deletes what it did not
    // find must keep what lies under these.
    QStringList UnreadableFolders() const { return m_unreadable; }
    // Entries the last search left out because their names are not valid text (bytes of another
    // encoding), which no path the program keeps could name again: files that passed the criteria and
    // folders it would have entered. Valid once the search has finished.
    int LeftOutNames() const { return m_leftOut; }

protected:
    void BeginSearch();
    void SearchTargets();
    void ScanFolder(const QString& folder);
    void EndSearch();

    virtual void DoSearchBegin();
    virtual void DoSearchFinish();
    virtual void DoSearchAbort();
    virtual TFolderIgnore DoFolderChange(const QString& folder);
    virtual void DoFileMatch(const QString& folder, const TFoundEntry& entry);
    virtual bool IsAcceptedFile(const QString& folder, const TFoundEntry& entry);

private:
    struct Listing;
    void WorkerMain();
    void WorkerFinished();
    void JoinWorker();
    void NoteUnreadable(const QString& folder);

    std::recursive_mutex m_lock;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_busy{false};
    bool m_destroying = false;
    int m_abortDepth = 0;         // Abort calls under way on the owning thread
    bool m_finishWaiting = false; // the worker's end arrived during an Abort
    std::atomic<bool> m_workerDone{false};
    uint16_t m_level = 0;
    std::unique_ptr<TSearchCriteria> m_working;
    TTargetPath* m_target = nullptr;
    uint32_t m_folderMask = 0;
    bool m_readDetails = false; // the criteria test mode, size or times
    std::thread m_thread;
    QStringList m_unreadable;
    int m_leftOut = 0;
    // (device, inode) of the folders on the current walk path: a link that leads back up is not entered.
    std::set<std::pair<uint64_t, uint64_t>> m_walkPath;
};
