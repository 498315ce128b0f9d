#pragma once
// Keeps the wallpaper list in step with one watched folder and its subfolders: a change below the
// folder switches on a five-second timer; its tick lists the pictures there on a worker thread; when
// the listing has finished, rows whose picture has gone are deleted, new pictures are added, and a
// tray balloon sums up what changed. The first listing after start only primes the monitor.
//
// Only rows whose folder is the watched folder or lies below it are ever touched. A folder (or part
// of the tree) that could not be read keeps its rows: nothing is deleted on a listing that failed.
// Pictures whose names are not valid text are never added (no stored path could name them): the
// summary counts them with the errors.

#include "core/search/FindFile.h"
#include "platform/ChangeNotifier.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>

class TdataMod;

// What one synchronisation changed.
struct TSyncCounts {
    int Added = 0;
    int Removed = 0;
    int Errors = 0;
};

class TFolderMonitor : public QObject {
    Q_OBJECT
public:
    explicit TFolderMonitor(QObject* parent = nullptr);
    ~TFolderMonitor() override;

    // Points the change notifier at the folder (alone) and switches it on or off. Start-up and the
    // folder-monitor window's OK call this with MonitorFolder and MonitorActive. Each call watches
    // afresh, also for the same folder; the notifier follows the folder while it is missing and
    // reports its coming back, so a pass then brings the list in step.
    void PointAt(const QString& folder, bool active);

    // The notifier's handler: starts the timer unless it already runs.
    void objShellVoziridChange();
    // The timer's tick: starts a listing of MonitorFolder unless one runs or nothing is watched.
    void tmrFolderMonTimer();
    // Search thread: collects one found picture.
    void objFindMonitorFileMatch(TFindFile* sender, const TFileDetails& fileInfo);
    // GUI thread, after the listing has ended: synchronises (except after the first listing).
    void objFindMonitorSearchFinish(TFindFile* sender);

    // Whether the next pass is the first, which only fills the found list (tests wait on it).
    bool FirstPass() const { return m_firstPass; }

    // The synchronisation itself, on the data module's tables: deletes the rows below watched (a
    // folder ending in the separator) that are not in found, except those below a folder in
    // unreadable; adds the found paths without a row, in path order. Select failures raise.
    static TSyncCounts SynchronizeList(TdataMod& data, const QString& watched, const QStringList& found,
                                       const QStringList& unreadable);
    // The balloon text: one line per non-zero count, lines joined by a carriage return.
    static QString SummaryText(const TSyncCounts& counts);

    // Members other code reaches directly. Declared after the found list so that the search (whose
    // worker fills the list) is destroyed first.
private:
    QMutex m_foundLock;
    QStringList m_found;

public:
    QTimer tmrFolderMon;
    TFindFile objFindMonitor;
    platform::ChangeNotifier objShellVozirid;

private:
    bool m_firstPass = true;
    bool m_inPass = false;   // the finish handler (and any error box it opened) is under way
    QString m_scannedFolder; // the watched folder as the running listing sees it
};
