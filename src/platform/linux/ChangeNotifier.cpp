// inotify has no recursive watch: every folder of the tree gets its own watch, and a folder that
// appears (made or moved in) is watched and scanned at once, because files made in it before its
// watch existed produce no event of their own.
#include "platform/ChangeNotifier.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}
} // namespace

struct ChangeNotifier::Impl {
    std::string directory;
    bool enabled = false;
    std::function<void()> handler;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unordered_map<int, std::string> watches; // watch descriptor -> folder ending in "/"

    ~Impl() { Stop(); }

    void Restart() {
        Stop();
        if (enabled && !directory.empty()) Start();
    }

    void Start() {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) return;
        notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                         [this] { OnReadable(); });
        AddTree(WithSlash(directory));
    }

    void Stop() {
        notifier.reset();
        if (fd >= 0) ::close(fd);
        fd = -1;
        watches.clear();
    }

    // Watches the folder and every folder below it. A folder reached twice (a link back up the tree)
    // gets the same watch descriptor back and is not walked again.
    void AddTree(const std::string& root) {
        std::vector<std::string> pending{root};
        while (!pending.empty()) {
            const std::string folder = pending.back();
            pending.pop_back();
            const int wd = inotify_add_watch(fd, folder.c_str(), kWatchMask);
            if (wd < 0) continue; // gone already, not a folder, or out of watches
            if (!watches.emplace(wd, folder).second) continue;
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) continue;
            while (const dirent* d = ::readdir(dir)) {
                const char* n = d->d_name;
                if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
                const std::string child = folder + n;
                bool isDir = d->d_type == DT_DIR;
                if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
                    struct stat info {};
                    isDir = ::stat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
                }
                if (isDir) pending.push_back(child + '/');
            }
            ::closedir(dir);
        }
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
        for (;;) {
            const ssize_t length = ::read(fd, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    changed = true;
                    continue;
                }
                const auto found = watches.find(event->wd);
                if (event->mask & IN_IGNORED) {
                    if (found != watches.end()) watches.erase(found);
                    continue;
                }
                changed = true;
                if (found == watches.end() || !(event->mask & IN_ISDIR) || event->len == 0) continue;
                const std::string child = found->second + event->name + '/';
                if (event->mask & IN_MOVED_FROM) RemoveTree(child);
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) AddTree(child);
            }
        }
        if (changed && handler) handler();
    }
};

ChangeNotifier::ChangeNotifier() : m_impl(std::make_unique<Impl>()) {}
ChangeNotifier::~ChangeNotifier() = default;

void ChangeNotifier::SetDirectory(const std::string& folder) {
    if (folder == m_impl->directory) return;
    m_impl->directory = folder;
    m_impl->Restart();
}

const std::string& ChangeNotifier::Directory() const {
    return m_impl->directory;
}

void ChangeNotifier::SetEnabled(bool enabled) {
    if (enabled == m_impl->enabled) return;
    m_impl->enabled = enabled;
    m_impl->Restart();
}

bool ChangeNotifier::Enabled() const {
    return m_impl->enabled;
}

void ChangeNotifier::SetChangeHandler(std::function<void()> handler) {
    m_impl->handler = std::move(handler);
}

} // namespace platform
