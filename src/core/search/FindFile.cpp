#include "core/search/FindFile.h"

#include "core/ErrorGuard.h"
#include "core/Exceptions.h"
#include "core/Paths.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Of the attributes that must be unset, these also keep a folder from being entered.
constexpr uint32_t kFolderAttributeFilter = 0x15146;

timespec ToTimespec(const struct statx_timestamp& t) {
    timespec result{};
    result.tv_sec = static_cast<time_t>(t.tv_sec);
    result.tv_nsec = static_cast<long>(t.tv_nsec);
    return result;
}

// Identifies a folder however it was reached (device, inode).
std::pair<uint64_t, uint64_t> FolderId(const struct statx& info) {
    return {(uint64_t(info.stx_dev_major) << 32) | info.stx_dev_minor, info.stx_ino};
}

// Attribute bits from what the file system knows: type, mode and name.
uint32_t FileAttributesOf(mode_t mode, bool isLink, const QString& name) {
    uint32_t attributes = 0;
    if (S_ISDIR(mode))
        attributes |= faDirectory;
    else if (S_ISREG(mode))
        attributes |= faArchive;
    else
        attributes |= faSysFile; // FIFO, socket, device, dangling link: never a picture, never opened
    if (!(mode & S_IWUSR)) attributes |= faReadOnly;
    if (name.startsWith(QLatin1Char('.'))) attributes |= faHidden;
    if (isLink) attributes |= faReparsePoint;
    if (attributes == 0) attributes = faNormal;
    return attributes;
}

// Reads the mode, size and times of an entry (through a link to what it names); 0 or the error.
int ReadEntryDetails(int dirFd, const char* name, TFoundEntry& found, std::pair<uint64_t, uint64_t>* id) {
    constexpr unsigned kMask = STATX_BASIC_STATS | STATX_BTIME;
    struct statx info {};
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &info) != 0) return errno;
    const bool isLink = S_ISLNK(info.stx_mode);
    if (isLink) {
        struct statx target {};
        if (::statx(dirFd, name, AT_NO_AUTOMOUNT, kMask, &target) == 0) info = target;
    }
    found.Attributes = FileAttributesOf(info.stx_mode, isLink, found.Name);
    found.Size = info.stx_size;
    found.Modified = ToTimespec(info.stx_mtime);
    found.Accessed = ToTimespec(info.stx_atime);
    found.Created = (info.stx_mask & STATX_BTIME) ? ToTimespec(info.stx_btime) : found.Modified;
    found.DetailsRead = true;
    if (id) *id = FolderId(info);
    return 0;
}

// What the listing alone tells: the type and the name.
uint32_t ListedAttributes(unsigned char type, const QString& name) {
    uint32_t attributes = type == DT_DIR ? faDirectory : type == DT_REG ? faArchive : faSysFile;
    if (name.startsWith(QLatin1Char('.'))) attributes |= faHidden;
    return attributes;
}
} // namespace

uint32_t TFileDetails::Attributes() const {
    return Complete().Attributes;
}
uint32_t TFileDetails::Size() const {
    return static_cast<uint32_t>(Complete().Size);
}
TDateTime TFileDetails::CreatedTime() const {
    return FileTimeToLocalDateTime(Complete().Created);
}
TDateTime TFileDetails::ModifiedTime() const {
    return FileTimeToLocalDateTime(Complete().Modified);
}
TDateTime TFileDetails::AccessedTime() const {
    return FileTimeToLocalDateTime(Complete().Accessed);
}

const TFoundEntry& TFileDetails::Complete() const {
    if (!m_complete) {
        m_entry.Name = Name;
        ReadEntryDetails(AT_FDCWD, QFile::encodeName(Location + Name).constData(), m_entry, nullptr);
        m_complete = true; // a file gone meanwhile keeps what the listing told
    }
    return m_entry;
}

// One folder read once: its entries sorted by name, each entry's details read when first needed.
struct TFindFile::Listing {
    struct Entry {
        QByteArray raw;
        QString folded;
        bool storable = true; // the name as text names this entry again
        unsigned char type = DT_UNKNOWN;
        enum { Unknown, Known, Gone, Failed } state = Unknown;
        TFoundEntry found;
        std::pair<uint64_t, uint64_t> id{};
    };

    int fd = -1;
    std::vector<Entry> entries;

    ~Listing() {
        if (fd >= 0) ::close(fd);
    }

    // False when the folder could not be opened or read to its end (what was read is kept).
    bool Read(const QString& folder) {
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const int listFd = ::dup(fd);
        DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (!dir) {
            if (listFd >= 0) ::close(listFd);
            return false;
        }
        errno = 0;
        while (const dirent* d = ::readdir(dir)) {
            const char* n = d->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
            Entry entry;
            entry.raw = QByteArray(n);
            entry.found.Name = QFile::decodeName(entry.raw);
            // Bytes that are not valid in the file-name encoding decode to replacement characters: the
            // text would name no file, and two such names could read as one.
            entry.storable = entry.raw.isValidUtf8() && QFile::encodeName(entry.found.Name) == entry.raw;
            entry.folded = entry.found.Name.toCaseFolded();
            entry.type = d->d_type;
            entry.found.Attributes = ListedAttributes(entry.type, entry.found.Name);
            entries.push_back(std::move(entry));
            errno = 0;
        }
        const bool complete = errno == 0;
        ::closedir(dir);
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.folded != b.folded) return a.folded < b.folded;
            return a.found.Name < b.found.Name;
        });
        return complete;
    }

    // Reads the entry's details. False when it vanished since the listing (Gone) or could not be read
    // (Failed).
    bool Details(Entry& entry) {
        if (entry.state != Entry::Unknown) return entry.state == Entry::Known;
        const int error = ReadEntryDetails(fd, entry.raw.constData(), entry.found, &entry.id);
        entry.state = error == 0 ? Entry::Known : error == ENOENT ? Entry::Gone : Entry::Failed;
        return error == 0;
    }
};

TFindFile::TFindFile(QObject* parent) : QObject(parent) {}

TFindFile::~TFindFile() {
    m_destroying = true;
    if (m_busy) Abort();
    // The worker may be waiting for this thread (a blocking queued call from a handler): keep serving
    // events until it has stopped. Those events may deliver the worker's end notice, which joins it
    // itself; the loop then has nothing left to wait for.
    while (m_thread.joinable() && !m_workerDone) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    JoinWorker();
    m_working.reset();
    m_busy = false;
}

void TFindFile::JoinWorker() {
    // Both the end notice and the destructor reap the worker, on the owning thread only, so whichever
    // comes second finds nothing to join.
    if (m_thread.joinable()) m_thread.join();
}

void TFindFile::Execute() {
    if (m_busy) return;
    if (!Threaded) {
        try {
            BeginSearch();
            SearchTargets();
        } catch (...) {
            EndSearch();
            throw;
        }
        EndSearch();
        return;
    }
    try {
        BeginSearch();
        JoinWorker(); // nothing left of an earlier worker: a thread object is never overwritten live
        m_thread = std::thread(&TFindFile::WorkerMain, this);
    } catch (...) {
        EndSearch();
        throw;
    }
}

void TFindFile::Abort() {
    if (!m_busy || m_abort) return;
    m_abort = true;
    const bool owner = QThread::currentThread() == thread();
    if (owner) ++m_abortDepth;
    struct DepthGuard {
        TFindFile* self;
        bool owner;
        ~DepthGuard() {
            if (!owner || --self->m_abortDepth > 0 || !self->m_finishWaiting) return;
            // The worker's end arrived while this call served events: report it after the abort.
            self->m_finishWaiting = false;
            QMetaObject::invokeMethod(
                self, [s = self] { s->WorkerFinished(); }, Qt::QueuedConnection);
        }
    } depthGuard{this, owner};
    // Wait until no handler runs, serving this thread's events meanwhile (a handler may be waiting for
    // them). A plain try-lock with short sleeps: no timed lock is needed for a wait this short.
    while (!m_lock.try_lock()) {
        if (owner && QCoreApplication::instance()) QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::lock_guard<std::recursive_mutex> hold(m_lock, std::adopt_lock);
    DoSearchAbort();
}

void TFindFile::BeginSearch() {
    m_busy = true;
    m_abort = false;
    m_workerDone = false;
    m_unreadable.clear();
    m_leftOut = 0;
    m_working = std::make_unique<TSearchCriteria>(Criteria);
    m_folderMask = m_working->Attributes.MustUnsetMask() & kFolderAttributeFilter;
    const TAttributesCriteria& attributes = m_working->Attributes;
    const TDateTimeCriteria& times = m_working->TimeStamp;
    m_readDetails = ((attributes.MustSetMask() | attributes.MustUnsetMask() | attributes.AnySetMask() |
                      attributes.AnyUnsetMask()) &
                     (faReadOnly | faNormal)) != 0 ||
                    m_working->Size.Min != 0 || m_working->Size.Max != 0 || times.CreatedBefore != 0 ||
                    times.CreatedAfter != 0 || times.ModifiedBefore != 0 || times.ModifiedAfter != 0 ||
                    times.AccessedBefore != 0 || times.AccessedAfter != 0;
    DoSearchBegin();
}

void TFindFile::SearchTargets() {
    TTargetPaths& targets = m_working->Files.TargetPaths();
    for (int i = 0; i < targets.Count() && !m_abort; ++i) {
        m_level = 0;
        m_target = &targets[i];
        m_walkPath.clear();
        struct statx root {};
        if (::statx(AT_FDCWD, QFile::encodeName(m_target->Folder).constData(), AT_NO_AUTOMOUNT, STATX_INO,
                    &root) == 0)
            m_walkPath.insert(FolderId(root));
        ScanFolder(m_target->Folder);
    }
}

void TFindFile::NoteUnreadable(const QString& folder) {
    if (m_unreadable.isEmpty() || m_unreadable.constLast() != folder) m_unreadable << folder;
}

void TFindFile::ScanFolder(const QString& folder) {
    if (m_abort) return;
    struct LevelGuard {
        uint16_t& level;
        explicit LevelGuard(uint16_t& l) : level(l) { ++level; }
        ~LevelGuard() { --level; }
    } levelGuard(m_level);

    const TFolderIgnore answer = DoFolderChange(folder);
    const TTargetPath& target = *m_target;
    const bool files = (answer == fiNone || answer == fiJustSubfolders) && m_level >= target.MinLevel;
    const bool subfolders = target.Subfolders && (answer == fiNone || answer == fiJustThis) &&
                            (target.MaxLevel == 0 || target.MaxLevel > m_level);
    if (!files && !subfolders) return;

    Listing listing;
    if (!listing.Read(folder)) NoteUnreadable(folder);

    if (files) {
        for (const QString& mask : target.FileMasks) {
            const QString foldedMask = mask.toCaseFolded();
            for (Listing::Entry& entry : listing.entries) {
                if (m_abort) return;
                if (!FileMaskMatchFolded(entry.folded, foldedMask)) continue;
                const bool listingTellsAll = !m_readDetails && (entry.type == DT_REG || entry.type == DT_DIR);
                if (!listingTellsAll && !listing.Details(entry)) {
                    if (entry.state == Listing::Entry::Failed) NoteUnreadable(folder);
                    continue;
                }
                if (!IsAcceptedFile(folder, entry.found)) continue;
                if (!entry.storable) {
                    ++m_leftOut;
                    continue;
                }
                DoFileMatch(folder, entry.found);
            }
        }
    }

    if (subfolders) {
        for (Listing::Entry& entry : listing.entries) {
            if (m_abort) return;
            if (entry.type != DT_DIR && entry.type != DT_LNK && entry.type != DT_UNKNOWN) continue;
            if (!listing.Details(entry)) {
                if (entry.state == Listing::Entry::Failed) NoteUnreadable(folder);
                continue;
            }
            const uint32_t attributes = entry.found.Attributes;
            if (!(attributes & faDirectory) || (attributes & m_folderMask)) continue;
            if (!entry.storable) {
                ++m_leftOut; // its pictures could not be stored either
                continue;
            }
            // A folder already on the way down (a link back up the tree) would be walked forever.
            if (!m_walkPath.insert(entry.id).second) continue;
            struct PathGuard {
                std::set<std::pair<uint64_t, uint64_t>>& path;
                std::pair<uint64_t, uint64_t> id;
                ~PathGuard() { path.erase(id); }
            } pathGuard{m_walkPath, entry.id};
            ScanFolder(folder + entry.found.Name + PathDelim());
        }
    }
}

void TFindFile::EndSearch() {
    m_working.reset();
    m_target = nullptr;
    m_busy = false;
    DoSearchFinish();
}

void TFindFile::WorkerMain() {
    QString error;
    try {
        SearchTargets();
    } catch (const Exception& e) {
        error = e.Message();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        error = QStringLiteral("Unknown error");
    }
    // Windows belong to the GUI thread: the error is shown there, before the finish.
    if (!error.isEmpty())
        QMetaObject::invokeMethod(
            this, [error] { MessageBoxes().Show(AppConfig.AppTitle, error, MsgIcon::Error, mbOK); },
            Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { WorkerFinished(); }, Qt::QueuedConnection);
    m_workerDone = true;
}

void TFindFile::WorkerFinished() {
    if (m_abortDepth > 0) {
        // OnSearchFinish follows OnSearchAbort: the abort under way reposts this.
        m_finishWaiting = true;
        return;
    }
    JoinWorker();
    if (!m_busy) return;
    Guarded([this] { EndSearch(); });
}

void TFindFile::DoSearchBegin() {
    if (OnSearchBegin && !m_destroying) OnSearchBegin(this);
}

void TFindFile::DoSearchFinish() {
    if (OnSearchFinish && !m_destroying) OnSearchFinish(this);
}

void TFindFile::DoSearchAbort() {
    if (OnSearchAbort && !m_destroying) OnSearchAbort(this);
}

TFolderIgnore TFindFile::DoFolderChange(const QString& folder) {
    TFolderIgnore answer = fiNone;
    if (m_abort || !OnFolderChange) return answer;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Tested again under the lock: nothing is reported once OnSearchAbort has run.
    if (!m_abort) OnFolderChange(this, folder, answer);
    return answer;
}

void TFindFile::DoFileMatch(const QString& folder, const TFoundEntry& entry) {
    if (m_abort || !OnFileMatch) return;
    // Built before the lock, so the lock is held for the handler alone.
    TFileDetails details;
    details.Location = folder;
    details.Name = entry.Name;
    details.SetEntry(entry, entry.DetailsRead);
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_abort) OnFileMatch(this, details);
}

bool TFindFile::IsAcceptedFile(const QString& folder, const TFoundEntry& entry) {
    if (m_abort) return false;
    return m_working->Matches(folder, entry);
}
