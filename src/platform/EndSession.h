#pragma once
// Notice that the user's session is ending (log-off, shutdown), so the program can release what it
// holds and end. Linux: SIGTERM, SIGHUP and SIGINT; Windows: WM_ENDSESSION when the session really
// ends (not when another program cancelled the shutdown).

#include <functional>
#include <memory>

namespace platform {

class EndSessionWatcher {
public:
    // onEnd runs on the thread that created the watcher (the GUI thread), never inside a signal
    // handler. One watcher at a time.
    explicit EndSessionWatcher(std::function<void()> onEnd);
    ~EndSessionWatcher();
    EndSessionWatcher(const EndSessionWatcher&) = delete;
    EndSessionWatcher& operator=(const EndSessionWatcher&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
