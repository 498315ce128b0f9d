#pragma once
// Reports changes below a folder: files and folders created, deleted or moved in it or in any of its
// subfolders, however deep, including subfolders made after watching began. The handler is called on
// the thread that created the notifier (the GUI thread) and carries no paths: callers rescan.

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

    // The watched folder (UTF-8); empty watches nothing. Takes effect at once when enabled.
    void SetDirectory(const std::string& folder);
    const std::string& Directory() const;

    // Disabled, nothing is watched and nothing is reported.
    void SetEnabled(bool enabled);
    bool Enabled() const;

    // Called once for each batch of changes noticed.
    void SetChangeHandler(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
