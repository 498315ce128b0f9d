#pragma once
// Reports changes below a folder: files and folders created, deleted or moved in it or in any of its
// subfolders, however deep, including subfolders made after watching began. The handler is called on
// the thread that created the notifier (the GUI thread) and carries no paths: callers rescan.
//
// The folder need not exist: while it is missing (not made yet, deleted, moved away, on a disk that is
// not there) the nearest folder above it is watched, and once the folder is there (again) its
// appearance is reported as a change and everything below it is watched. The folder going away is a
// change too. Watching starts afresh whenever the notifier is switched on; a folder found there then
// that was missing (or another one) when it was last seen is reported.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class ChangeNotifier {
public:
    ChangeNotifier();
    ~ChangeNotifier();
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    // The watched folder (Linux: the file system's own bytes; Windows: UTF-8); empty watches nothing.
    // Takes effect at once when enabled.
    void SetDirectory(const std::string& folder);
    const std::string& Directory() const;

    // Disabled, nothing is watched and nothing is reported (the folder monitor keeps its own switch;
    // tests read this one).
    void SetEnabled(bool enabled);
    bool Enabled() const;

    // Called once for each batch of changes noticed.
    void SetChangeHandler(std::function<void()> handler);

    // The watching, each platform's own (platform/ChangeNotifierImpl.h).
    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
