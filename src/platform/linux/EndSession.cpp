#include "platform/EndSession.h"

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// The write end of the self-pipe, read by the signal handler: -1 while no watcher exists.
std::atomic<int> g_writeFd{-1};

extern "C" void OnSignal(int signal) {
    // Only async-signal-safe work here: one byte into the pipe; the GUI thread does the rest.
    const int savedErrno = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const char byte = static_cast<char>(signal);
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

struct EndSessionWatcher::Impl {
    std::function<void()> onEnd;
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction previous[std::size(kSignals)] = {};
    bool installed = false;
};

EndSessionWatcher::EndSessionWatcher(std::function<void()> onEnd) : m_impl(std::make_unique<Impl>()) {
    m_impl->onEnd = std::move(onEnd);
    if (pipe2(m_impl->fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    g_writeFd.store(m_impl->fds[1]);

    Impl* impl = m_impl.get();
    impl->notifier = std::make_unique<QSocketNotifier>(impl->fds[0], QSocketNotifier::Read);
    QObject::connect(impl->notifier.get(), &QSocketNotifier::activated, impl->notifier.get(), [impl] {
        char buffer[64];
        bool any = false;
        while (read(impl->fds[0], buffer, sizeof buffer) > 0) any = true;
        // Several signals in a row end the session once.
        if (any && impl->onEnd) {
            impl->notifier->setEnabled(false);
            impl->onEnd();
        }
    });

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &impl->previous[i]);
    impl->installed = true;
}

EndSessionWatcher::~EndSessionWatcher() {
    if (m_impl->installed)
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_impl->previous[i], nullptr);
    g_writeFd.store(-1);
    m_impl->notifier.reset();
    for (const int fd : m_impl->fds)
        if (fd >= 0) close(fd);
}

} // namespace platform
