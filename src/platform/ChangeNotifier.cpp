// The change notifier's front, the same on every platform: the settings, each change of them
// restarting the platform's watcher.
#include "platform/ChangeNotifier.h"

#include "platform/ChangeNotifierImpl.h"

namespace platform {

ChangeNotifier::ChangeNotifier() : m_impl(NewChangeWatcher()) {}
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
