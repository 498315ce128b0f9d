// Changes below a folder on Windows: ReadDirectoryChangesW over the whole subtree on a worker thread,
// which posts a notice to a message-only window of the owner's thread; the handler runs there. While
// the folder is missing, the same worker watches the nearest folder above it.
#include "platform/ChangeNotifierImpl.h"

#include "platform/win/MessageWindow.h"
#include "platform/win/WinText.h"

#include <atomic>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr wchar_t kWindowClass[] = L"KelboWallpaperChangeNotifier";
constexpr UINT kChanged = WM_APP + 1;
// Names of files and folders: created, deleted, renamed or moved, in the folder or below it.
constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

// Wine watches, below the folder, only the subfolders made after the watch began and those a handle
// has been opened to since; on Windows the whole subtree is watched by the system itself.
bool RunningOnWine() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// Opens (and closes again) every folder below root, parents before their children, so that Wine
// watches the existing subtree. Links are not followed: they may lead back up the tree.
void TouchSubfolders(const std::wstring& root) {
    std::vector<std::wstring> pending{root};
    while (!pending.empty()) {
        const std::wstring folder = pending.back();
        pending.pop_back();
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                       FindExSearchLimitToDirectories, nullptr, 0);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            const std::wstring name = entry.cFileName;
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || name == L"." || name == L"..")
                continue;
            const std::wstring child = folder + L"\\" + name;
            HANDLE handle = CreateFileW(child.c_str(), FILE_LIST_DIRECTORY,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
            pending.push_back(child);
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The folder above path, ending in a separator; empty above a drive's root.
std::wstring ParentOf(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return path.substr(0, slash + 1);
}

// How often a watch looks whether the folder is (still) there: a folder deleted while its handle is
// open may only be marked for deletion, with no change reported for it.
constexpr DWORD kLookAgainMs = 1000;

// One folder watched by one worker thread, from construction to destruction. While the folder is
// missing (not made yet, deleted, its drive gone) the nearest folder above it is watched, and the
// folder's coming (back) is reported as a change; so is its going.
class FolderWatch {
public:
    // generation: carried by every notice, so that the owner can tell this watch's notices from those
    // of a watch it has replaced. again: the owner watched this folder before, so what happened to it
    // since went unseen and a folder found there is reported.
    FolderWatch(const std::string& folder, HWND window, WPARAM generation, bool again)
        : m_window(window), m_generation(generation) {
        m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_armed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!m_stop || !m_armed) return;
        m_thread = std::thread(&FolderWatch::Run, this, win::Widen(folder), m_armed, again);
        // Changes are recorded from the worker's first read on: once that has been issued, a change
        // made by the caller right after this is not lost. A slow start (a network folder) does not
        // hold the caller for long; the event stays open until the worker is done with it.
        WaitForSingleObject(m_armed, 10000);
    }

    ~FolderWatch() {
        if (m_thread.joinable()) {
            SetEvent(m_stop);
            m_thread.join();
        }
        if (m_stop) CloseHandle(m_stop);
        if (m_armed) CloseHandle(m_armed);
    }

    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    WPARAM Generation() const { return m_generation; }
    // The owner has taken the notice: later changes post a new one.
    void Taken() { m_pending = false; }

private:
    enum class Outcome { Stopped, Gone, LookAgain };

    // One notice at a time: changes that come while one waits are in the batch it reports.
    void Notify() {
        if (!m_pending.exchange(true)) PostMessageW(m_window, kChanged, m_generation, 0);
    }

    static void Armed(HANDLE& armed) {
        if (armed) SetEvent(armed);
        armed = nullptr;
    }

    Outcome Pause() const {
        return WaitForSingleObject(m_stop, kLookAgainMs) == WAIT_OBJECT_0 ? Outcome::Stopped
                                                                          : Outcome::LookAgain;
    }

    void Run(std::wstring folder, HANDLE armed, bool again) {
        HANDLE completed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // The records themselves are not read (callers rescan), but the system needs room for them.
        std::vector<DWORD> buffer(16 * 1024);
        bool announce = again;
        Outcome outcome = completed ? Outcome::LookAgain : Outcome::Stopped;
        while (outcome != Outcome::Stopped) {
            if (IsFolder(folder)) {
                if (announce) Notify();
                announce = false;
                outcome = WatchTree(folder, completed, buffer, armed);
                if (outcome == Outcome::Gone) {
                    Notify();
                    announce = true;
                }
            } else {
                announce = true;
                outcome = WatchAbove(folder, completed, buffer, armed);
            }
        }
        Armed(armed);
        if (completed) CloseHandle(completed);
    }

    // Waits for a read issued on directory; Gone when the folder is no longer there.
    Outcome Wait(HANDLE directory, OVERLAPPED& overlapped, const std::wstring& folder, bool subtree) {
        const HANDLE events[] = {m_stop, overlapped.hEvent};
        for (;;) {
            const DWORD woke = WaitForMultipleObjects(2, events, FALSE, kLookAgainMs);
            if (woke == WAIT_OBJECT_0 + 1) return Outcome::LookAgain;
            const bool stop = woke != WAIT_TIMEOUT;
            const bool gone = subtree ? !IsFolder(folder) : IsFolder(folder);
            if (stop || gone) {
                CancelIoEx(directory, &overlapped);
                DWORD ignored = 0;
                GetOverlappedResult(directory, &overlapped, &ignored, TRUE);
                return stop ? Outcome::Stopped : subtree ? Outcome::Gone : Outcome::LookAgain;
            }
        }
    }

    // Watches the folder and everything below it until it goes away or the watch stops.
    Outcome WatchTree(const std::wstring& folder, HANDLE completed, std::vector<DWORD>& buffer,
                      HANDLE& armed) {
        HANDLE directory = CreateFileW(
            folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (directory == INVALID_HANDLE_VALUE) {
            Armed(armed);
            return IsFolder(folder) ? Pause() : Outcome::Gone;
        }
        const auto bytes = static_cast<DWORD>(buffer.size() * sizeof(DWORD));
        Outcome outcome = Outcome::LookAgain;
        for (;;) {
            OVERLAPPED overlapped = {};
            overlapped.hEvent = completed;
            ResetEvent(completed);
            const bool issued = ReadDirectoryChangesW(directory, buffer.data(), bytes, TRUE, kFilter, nullptr,
                                                      &overlapped, nullptr);
            if (armed && issued && RunningOnWine()) TouchSubfolders(folder);
            Armed(armed);
            if (!issued) {
                outcome = IsFolder(folder) ? Pause() : Outcome::Gone;
                break;
            }
            outcome = Wait(directory, overlapped, folder, true);
            if (outcome != Outcome::LookAgain) break;
            DWORD received = 0;
            if (GetOverlappedResult(directory, &overlapped, &received, FALSE) ||
                GetLastError() == ERROR_NOTIFY_ENUM_DIR) {
                // Nothing received means more changes than the buffer holds: reported all the same.
                Notify();
                if (!IsFolder(folder)) {
                    outcome = Outcome::Gone;
                    break;
                }
            } else {
                // The folder itself went away (deleted, moved, its drive gone), or the watch failed.
                outcome = IsFolder(folder) ? Pause() : Outcome::Gone;
                break;
            }
        }
        CloseHandle(directory);
        return outcome;
    }

    // Watches the nearest folder above the missing one for folders made or moved into it; returns
    // when something came there (or after a while) so that the caller looks again.
    Outcome WatchAbove(const std::wstring& folder, HANDLE completed, std::vector<DWORD>& buffer,
                       HANDLE& armed) {
        std::wstring nearest = ParentOf(folder);
        while (!nearest.empty() && !IsFolder(nearest)) nearest = ParentOf(nearest);
        if (nearest.empty()) {
            Armed(armed);
            return Pause(); // nothing there at all (a drive not plugged in): look again in a while
        }
        HANDLE directory = CreateFileW(
            nearest.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        if (directory == INVALID_HANDLE_VALUE) {
            Armed(armed);
            return Pause();
        }
        OVERLAPPED overlapped = {};
        overlapped.hEvent = completed;
        ResetEvent(completed);
        const bool issued =
            ReadDirectoryChangesW(directory, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(DWORD)),
                                  FALSE, FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, &overlapped, nullptr);
        Armed(armed);
        Outcome outcome = Outcome::LookAgain;
        if (!issued) {
            outcome = Pause();
        } else {
            // A folder made between the look and the watch gave no change: the wait looks again at once.
            std::wstring step = ParentOf(folder);
            while (!step.empty() && step != nearest && !IsFolder(step)) step = ParentOf(step);
            if (step == nearest && !IsFolder(folder)) {
                outcome = Wait(directory, overlapped, folder, false);
            } else {
                CancelIoEx(directory, &overlapped);
                DWORD ignored = 0;
                GetOverlappedResult(directory, &overlapped, &ignored, TRUE);
            }
        }
        CloseHandle(directory);
        return outcome;
    }

    HWND m_window;
    WPARAM m_generation;
    HANDLE m_stop = nullptr;
    HANDLE m_armed = nullptr;
    std::atomic<bool> m_pending{false};
    std::thread m_thread;
};

struct Watcher final : ChangeNotifier::Impl {
    std::unique_ptr<FolderWatch> watch;
    WPARAM generation = 0;
    std::string watchedBefore; // the folder the last watch was on
    win::MessageWindow window{kWindowClass, [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
                                  if (message != kChanged) return false;
                                  Changed(wParam);
                                  result = 0;
                                  return true;
                              }};

    ~Watcher() override { watch.reset(); }

    void Restart() override {
        // The old worker is stopped before anything else: after this no notice of it is acted on.
        watch.reset();
        ++generation;
        if (enabled && !directory.empty() && window.Handle()) {
            const bool again = watchedBefore == directory;
            watchedBefore = directory;
            watch = std::make_unique<FolderWatch>(directory, window.Handle(), generation, again);
        }
    }

    void Changed(WPARAM noticeGeneration) {
        // A notice of a watch since replaced or stopped (another folder, disabled) is stale.
        if (!watch || noticeGeneration != watch->Generation()) return;
        watch->Taken();
        // A copy: the handler may change the directory or the handler.
        const std::function<void()> onChange = handler;
        if (onChange) onChange();
    }
};

} // namespace

std::unique_ptr<ChangeNotifier::Impl> NewChangeWatcher() {
    return std::make_unique<Watcher>();
}

} // namespace platform
