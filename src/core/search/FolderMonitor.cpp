#include "core/search/FolderMonitor.h"

#include "core/TrayBalloon.h"

#include "core/ErrorGuard.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace {
constexpr int kMonitorIntervalMs = 5000;

// The key under which two paths count as the same file on this file system.
inline QString PathKey(const QString& path) {
    return kFileNameCase == Qt::CaseSensitive ? path : path.toCaseFolded();
}
} // namespace

TFolderMonitor::TFolderMonitor(QObject* parent) : QObject(parent) {
    tmrFolderMon.setObjectName(QStringLiteral("tmrFolderMon"));
    tmrFolderMon.setInterval(kMonitorIntervalMs);
    connect(&tmrFolderMon, &QTimer::timeout, this, &TFolderMonitor::tmrFolderMonTimer);

    objFindMonitor.setObjectName(QStringLiteral("objFindMonitor"));
    objFindMonitor.Criteria.Files.SetFileName(QStringLiteral("*.jpg;*.jpeg;*.png;*.bmp"));
    // The watched folder is the user's choice: one folder, whatever characters its name holds.
    objFindMonitor.Criteria.Files.SetLiteralLocation(true);
    objFindMonitor.Threaded = true;
    objFindMonitor.OnFileMatch = [this](TFindFile* sender, const TFileDetails& fileInfo) {
        objFindMonitorFileMatch(sender, fileInfo);
    };
    objFindMonitor.OnSearchFinish = [this](TFindFile* sender) { objFindMonitorSearchFinish(sender); };

    objShellVozirid.SetChangeHandler([this] { objShellVoziridChange(); });
}

TFolderMonitor::~TFolderMonitor() {
    // The search's destructor serves events while it waits for its worker: nothing of this monitor
    // may run then.
    tmrFolderMon.stop();
    objShellVozirid.SetChangeHandler(nullptr);
    objShellVozirid.SetEnabled(false);
    objFindMonitor.OnSearchFinish = nullptr;
}

void TFolderMonitor::PointAt(const QString& folder, bool active) {
    const QString watched = folder.isEmpty() ? QString() : ExpandFolder(folder);
    // Pointed again, even at the same folder, the notifier watches afresh: the folder as it is now,
    // whatever happened to it meanwhile (made again, another disk mounted there).
    objShellVozirid.SetEnabled(false);
    objShellVozirid.SetDirectory(QFile::encodeName(watched).toStdString());
    objShellVozirid.SetEnabled(active);
}

void TFolderMonitor::objShellVoziridChange() {
    if (!tmrFolderMon.isActive()) tmrFolderMon.start();
}

void TFolderMonitor::tmrFolderMonTimer() {
    if (AppConfig.MonitorFolder.isEmpty() || objFindMonitor.Busy() || m_inPass) return;
    {
        QMutexLocker hold(&m_foundLock);
        m_found.clear();
    }
    // The pass compares against the folder this listing scans, even if the setting changes meanwhile.
    m_scannedFolder = ExpandFolder(AppConfig.MonitorFolder);
    objFindMonitor.Criteria.Files.SetLocation(AppConfig.MonitorFolder);
    Guarded([this] { objFindMonitor.Execute(); });
}

void TFolderMonitor::objFindMonitorFileMatch(TFindFile*, const TFileDetails& fileInfo) {
    QMutexLocker hold(&m_foundLock);
    m_found << fileInfo.Location + fileInfo.Name;
}

void TFolderMonitor::objFindMonitorSearchFinish(TFindFile* sender) {
    if (m_firstPass) {
        // The first listing after start only primes the monitor; the timer stays on.
        m_firstPass = false;
        return;
    }
    if (m_inPass) return;
    m_inPass = true;
    struct PassGuard {
        bool& flag;
        ~PassGuard() { flag = false; }
    } passGuard{m_inPass};

    QStringList found;
    {
        QMutexLocker hold(&m_foundLock);
        found.swap(m_found);
    }
    const QStringList unreadable = sender ? sender->UnreadableFolders() : QStringList();
    const QString watched = m_scannedFolder;
    if (unreadable.contains(watched, kFileNameCase)) {
        // The folder could not be listed (gone, unmounted, no access): the list stays as it is.
        tmrFolderMon.stop();
        return;
    }

    TSyncCounts counts;
    // A failing select ends the pass with an error box and leaves the timer on for another try.
    if (!Guarded([&] { counts = SynchronizeList(*dataMod, watched, found, unreadable); })) return;
    // Pictures whose names are not valid text cannot be kept in the list: they count as pictures that
    // could not be added.
    if (sender) counts.Errors += sender->LeftOutNames();

    const QString summary = SummaryText(counts);
    if (!summary.isEmpty()) ShowTrayBalloon(summary, BalloonIcon::Info);
    tmrFolderMon.stop();
}

TSyncCounts TFolderMonitor::SynchronizeList(TdataMod& data, const QString& watched, const QStringList& found,
                                            const QStringList& unreadable) {
    TSyncCounts counts;
    if (watched.isEmpty()) return counts;

    // The rows at or below the watched folder. The folder is a bound value, never part of the SQL
    // text; on a case-sensitive file system a range on the indexed column selects exactly the rows
    // whose folder begins with it, and nothing of a sibling such as "Pics" beside "Pictures". The rows
    // are read straight from the statement: a watched tree may list a hundred thousand pictures.
    QString sql;
    QVariantList params;
    if (kFileNameCase == Qt::CaseSensitive) {
        sql = QStringLiteral("select id, folder, filename from files where folder >= ? and folder < ?");
        params = {watched, watched.chopped(1) + QChar(watched.back().unicode() + 1)};
    } else {
        QString pattern = watched;
        pattern.replace(QLatin1Char('!'), QLatin1String("!!"))
            .replace(QLatin1Char('%'), QLatin1String("!%"))
            .replace(QLatin1Char('_'), QLatin1String("!_"));
        sql = QStringLiteral("select id, folder, filename from files where folder like ? escape '!'");
        params = {pattern + QLatin1Char('%')};
    }

    // The found pictures by folder and name, each marked once a row lists it. Reading a hundred
    // thousand rows is the bulk of a pass: the rows come sorted by folder (a hundred or so each), so a
    // row's folder is decoded and looked up once, and each row costs one lookup of its short name.
    const QStringList keys = kFileNameCase == Qt::CaseSensitive ? found : [&found] {
        QStringList folded;
        folded.reserve(found.size());
        for (const QString& path : found) folded << PathKey(path);
        return folded;
    }();
    std::vector<char> listed(size_t(keys.size()), 0);
    QHash<QStringView, int> folders;             // folder -> its group
    std::vector<QHash<QStringView, int>> groups; // name -> index in keys
    {
        QStringView lastFolder;
        QHash<QStringView, int>* group = nullptr;
        for (int i = 0; i < keys.size(); ++i) {
            const QStringView path(keys[i]);
            const qsizetype cut = path.lastIndexOf(PathDelim()) + 1;
            const QStringView folder = path.left(cut);
            if (!group || folder != lastFolder) {
                const auto it = folders.constFind(folder);
                if (it == folders.cend()) {
                    folders.insert(folder, int(groups.size()));
                    groups.emplace_back();
                    group = &groups.back();
                } else {
                    group = &groups[size_t(it.value())];
                }
                lastFolder = folder;
            }
            group->insert(path.mid(cut), i); // a path found twice is one entry
        }
    }

    const auto underUnreadable = [&unreadable](const QString& folder) {
        return std::any_of(unreadable.begin(), unreadable.end(),
                           [&folder](const QString& bad) { return folder.startsWith(bad, kFileNameCase); });
    };

    std::vector<qint64> gone; // rows whose picture is no longer there
    {
        TStatement select(data.cnData, sql);
        select.BindAll(params);
        QByteArray folderBytes;
        bool first = true, folderWatched = false, folderUnreadable = false;
        const QHash<QStringView, int>* group = nullptr;
        while (select.Step()) {
            const QByteArrayView rowFolder = select.ColumnText(1);
            if (first || rowFolder != folderBytes) {
                first = false;
                folderBytes = rowFolder.toByteArray();
                const QString folder = QString::fromUtf8(folderBytes);
                folderWatched = folder.startsWith(watched, kFileNameCase);
                folderUnreadable = underUnreadable(folder);
                const auto it = folders.constFind(PathKey(folder));
                group = it == folders.cend() ? nullptr : &groups[size_t(it.value())];
            }
            if (!folderWatched) continue;
            if (group) {
                const auto it = group->constFind(PathKey(QString::fromUtf8(select.ColumnText(2))));
                if (it != group->cend()) {
                    listed[size_t(it.value())] = 1;
                    continue;
                }
            }
            if (!folderUnreadable) gone.push_back(select.Column(0).toLongLong());
        }
    }

    const bool ownTransaction = !data.cnData.InTransaction();
    if (ownTransaction) data.cnData.StartTransaction();
    try {
        TStatement remove(data.cnData, QStringLiteral("delete from files where id=?"));
        for (const qint64 id : gone) {
            try {
                remove.Reset();
                remove.Bind(1, id);
                while (remove.Step()) {
                }
                ++counts.Removed;
            } catch (const EDatabaseError&) {
                ++counts.Errors;
            }
        }

        // New rows get their ids in path order (without regard to case).
        QStringList missing;
        for (const QHash<QStringView, int>& group : groups)
            for (const int i : group) // a path found twice appears once here
                if (!listed[size_t(i)]) missing << found[i];
        std::sort(missing.begin(), missing.end(), [](const QString& a, const QString& b) {
            const int order = a.compare(b, Qt::CaseInsensitive);
            return order != 0 ? order < 0 : a < b;
        });
        TStatement insert(data.cnData, QStringLiteral("insert into files (filename,folder) values (?,?)"));
        for (const QString& path : missing) {
            try {
                insert.Reset();
                insert.BindAll({ExtractFileName(path), ExtractFilePath(path)});
                while (insert.Step()) {
                }
                ++counts.Added;
            } catch (const EDatabaseError&) {
                ++counts.Errors;
            }
        }
        if (ownTransaction) data.cnData.Commit();
    } catch (...) {
        if (ownTransaction && data.cnData.InTransaction()) data.cnData.Rollback();
        throw;
    }

    if (data.tabFiles.Active()) data.tabFiles.Refresh();
    return counts;
}

QString TFolderMonitor::SummaryText(const TSyncCounts& counts) {
    QStringList lines;
    if (counts.Added > 0) lines << QString::number(counts.Added) + strWallpapersAdded;
    if (counts.Removed > 0) lines << QString::number(counts.Removed) + strWallpapersRemoved;
    if (counts.Errors > 0) lines << QString::number(counts.Errors) + strWallpapersError;
    return lines.join(QChar(13));
}
