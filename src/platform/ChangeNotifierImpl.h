#pragma once
// What the change notifier keeps on every platform, behind its one front (platform/ChangeNotifier.cpp):
// the folder, whether it is switched on and the handler. Each platform's watcher derives from it.

#include "platform/ChangeNotifier.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

struct ChangeNotifier::Impl {
    virtual ~Impl() = default;
    // Stops the watch there is and, switched on with a folder, starts watching afresh.
    virtual void Restart() = 0;

    std::string directory;
    bool enabled = false;
    std::function<void()> handler;
};

// The platform's watcher (platform/linux, platform/win).
std::unique_ptr<ChangeNotifier::Impl> NewChangeWatcher();

} // namespace platform
