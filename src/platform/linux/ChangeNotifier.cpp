// inotify has no recursive watch: every folder of the tree gets its own watch, and a folder that
// appears (made or moved in) is watched and scanned at once, because files made in it before its
// watch existed produce no event of their own.
//
// The watched folder itself may be missing (not made yet, deleted, moved away, its disk not mounted):
// the nearest folder above it that exists is watched instead, for folders made or moved into it, until
// the watched folder is there again. A mount or unmount changes what a path names without any event in
// the folders themselves, so the mount table is watched too.
#include "platform/ChangeNotifierImpl.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Above a missing folder only what could bring it (or a folder on the way to it) matters.
constexpr uint32_t kAncestorMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The folder above path (ending in "/"), or empty above the root.
std::string ParentOf(const std::string& path) {
    std::string parent = path;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    const std::size_t slash = parent.rfind('/');
    if (slash == std::string::npos) return {};
    return parent.substr(0, slash + 1);
}

bool IsFolder(const std::string& path, struct stat* info = nullptr) {
    struct stat local {};
    struct stat* target = info ? info : &local;
    return ::stat(path.c_str(), target) == 0 && S_ISDIR(target->st_mode);
}

struct Watcher final : ChangeNotifier::Impl {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unordered_map<int, std::string> watches; // watch descriptor -> folder ending in "/"
    int rootWd = -1;                              // the watched folder's own watch, while it exists
    int ancestorWd = -1;                          // the nearest folder above it, while it is missing
    std::string ancestor;
    int mountsFd = -1;
    std::unique_ptr<QSocketNotifier> mountsNotifier;

    // What was last seen at the watched folder's path, kept while the same folder is watched, also
    // across a re-arm: whether it was there, which folder it was, and whether it was a disk's own
    // top folder (a mount point in use).
    struct Seen {
        bool known = false;
        bool present = false;
        dev_t device = 0;
        ino_t inode = 0;
        bool mountTop = false;
    } seen;
    std::string seenFor;

    ~Watcher() override { Stop(); }

    void Restart() override {
        Stop();
        if (enabled && !directory.empty()) Start();
    }

    void Start() {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) return;
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this] { OnReadable(); });
        // The kernel marks the mount table as changed (an exceptional condition) on every mount and
        // unmount.
        mountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (mountsFd >= 0) {
            mountsNotifier = std::make_unique<QSocketNotifier>(mountsFd, QSocketNotifier::Exception);
            QObject::connect(mountsNotifier.get(), &QSocketNotifier::activated, mountsNotifier.get(),
                             [this] { OnMountsChanged(); });
        }
        // Watching the same folder again: what happened to it meanwhile went unseen, so a folder found
        // there is reported as a change (unless it is a disk's empty mount point). Reported from the
        // event loop, not from inside the caller's SetDirectory or SetEnabled; a notice still queued
        // when the notifier stops or is pointed elsewhere is dropped with it.
        const bool again = seenFor == directory && seen.known;
        const Found found = Arm();
        if (found == Found::Appeared || (again && found == Found::Same))
            QMetaObject::invokeMethod(
                notifier.get(), [this] { Report(); }, Qt::QueuedConnection);
    }

    void Stop() {
        mountsNotifier.reset();
        if (mountsFd >= 0) ::close(mountsFd);
        mountsFd = -1;
        notifier.reset();
        if (fd >= 0) ::close(fd);
        fd = -1;
        watches.clear();
        rootWd = -1;
        ancestorWd = -1;
        ancestor.clear();
    }

    void Report() {
        // A copy: the handler may point the notifier elsewhere.
        const std::function<void()> onChange = handler;
        if (onChange) onChange();
    }

    // What Arm found at the watched folder's path, against what was seen there before.
    enum class Found {
        Missing,   // nothing: the nearest folder above is watched
        Same,      // the folder seen before (or the first look at it)
        Appeared,  // made, moved in, or another folder (another disk) there since it was last seen
        Unmounted, // the empty mount point an unmounted disk left: its listing says nothing about the
                   // pictures on that disk
    };

    // Watches the watched folder's tree when it exists, else the nearest folder above it.
    Found Arm() {
        const std::string root = WithSlash(directory);
        if (seenFor != directory) {
            seenFor = directory;
            seen = {};
        }
        for (int attempt = 0; attempt < 64; ++attempt) {
            struct stat info {};
            if (IsFolder(root, &info)) {
                DropAncestor();
                rootWd = AddTree(root);
                struct stat above {};
                const bool mountTop = IsFolder(ParentOf(root), &above) && above.st_dev != info.st_dev;
                const bool other = !seen.present || seen.device != info.st_dev || seen.inode != info.st_ino;
                const bool unmounted = seen.present && seen.mountTop && !mountTop;
                const bool known = seen.known;
                seen = {true, true, info.st_dev, info.st_ino, mountTop};
                if (!known || !other) return Found::Same;
                return unmounted ? Found::Unmounted : Found::Appeared;
            }
            seen = {true, false, 0, 0, false};
            std::string nearest = ParentOf(root);
            while (!nearest.empty() && !IsFolder(nearest)) nearest = ParentOf(nearest);
            if (nearest.empty()) return Found::Missing; // nothing to watch: a mount may still bring it
            if (nearest != ancestor) {
                DropAncestor();
                ancestorWd = inotify_add_watch(fd, nearest.c_str(), kAncestorMask);
                if (ancestorWd < 0) return Found::Missing;
                ancestor = nearest;
            }
            // A folder made between the look and the watch gave no event: look again now that the
            // watch is there.
            std::string check = ParentOf(root);
            while (!check.empty() && check != nearest && !IsFolder(check)) check = ParentOf(check);
            if (check == nearest && !IsFolder(root)) return Found::Missing;
        }
        return Found::Missing;
    }

    void DropAncestor() {
        if (ancestorWd >= 0) inotify_rm_watch(fd, ancestorWd);
        ancestorWd = -1;
        ancestor.clear();
    }

    void DropTree() {
        for (const auto& [wd, folder] : watches) inotify_rm_watch(fd, wd);
        watches.clear();
        rootWd = -1;
    }

    // Watches the folder and every folder below it; returns the folder's own watch (or -1). A folder
    // reached twice (a link back up the tree) gets the same watch descriptor back and is not walked
    // again.
    int AddTree(const std::string& root) {
        int rootWatch = -1;
        std::vector<std::string> pending{root};
        while (!pending.empty()) {
            const std::string folder = pending.back();
            pending.pop_back();
            const int wd = inotify_add_watch(fd, folder.c_str(), kWatchMask);
            if (wd < 0) continue; // gone already, not a folder, or out of watches
            if (folder == root) rootWatch = wd;
            if (!watches.emplace(wd, folder).second) continue;
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) continue;
            while (const dirent* d = ::readdir(dir)) {
                const char* n = d->d_name;
                if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
                const std::string child = folder + n;
                bool isDir = d->d_type == DT_DIR;
                if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) isDir = IsFolder(child);
                if (isDir) pending.push_back(child + '/');
            }
            ::closedir(dir);
        }
        return rootWatch;
    }

    void RemoveTree(const std::string& prefix) {
        for (auto it = watches.begin(); it != watches.end();) {
            if (it->second.compare(0, prefix.size(), prefix) == 0) {
                inotify_rm_watch(fd, it->first);
                it = watches.erase(it);
            } else {
                ++it;
            }
        }
    }

    void OnReadable() {
        alignas(inotify_event) char buffer[64 * 1024];
        bool changed = false;
        bool rootGone = false;
        bool lookAgain = false;
        for (;;) {
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    changed = true;
                    lookAgain = true;
                    continue;
                }
                if (event->wd == ancestorWd && ancestorWd >= 0) {
                    // Beside the watched folder: no change in it, but maybe a step towards it.
                    if (event->mask & IN_IGNORED) {
                        ancestorWd = -1;
                        ancestor.clear();
                    }
                    lookAgain = true;
                    continue;
                }
                const auto found = watches.find(event->wd);
                if (event->mask & IN_IGNORED) {
                    if (found != watches.end()) watches.erase(found);
                    if (event->wd == rootWd) rootGone = true;
                    continue;
                }
                // An unmount says nothing of the files; the mount table's own notice tells what the
                // folder's path names now.
                if (event->mask & IN_UNMOUNT) continue;
                if (found == watches.end()) continue; // a watch dropped before this event was read
                changed = true;
                if (event->wd == rootWd && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF))) {
                    rootGone = true;
                    continue;
                }
                if (!(event->mask & IN_ISDIR) || event->len == 0) continue;
                const std::string child = found->second + event->name + '/';
                if (event->mask & IN_MOVED_FROM) RemoveTree(child);
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) AddTree(child);
            }
        }
        if (rootGone) {
            // Deleted or moved away (a folder moved elsewhere keeps its watches): what happens there
            // now is no concern of this notifier.
            DropTree();
            lookAgain = true;
        }
        if (lookAgain && rootWd < 0 && Arm() == Found::Appeared) changed = true;
        if (changed) Report();
    }

    void OnMountsChanged() {
        struct stat info {};
        const bool present = IsFolder(WithSlash(directory), &info);
        if (present && rootWd >= 0 && seen.present && seen.device == info.st_dev && seen.inode == info.st_ino)
            return; // a mount elsewhere
        DropTree();
        if (Arm() == Found::Appeared) Report();
    }
};

} // namespace

std::unique_ptr<ChangeNotifier::Impl> NewChangeWatcher() {
    return std::make_unique<Watcher>();
}

} // namespace platform
