#pragma once
// Keeps one copy of the program per user: the first copy holds a name; a second copy that finds it
// taken tells the first to come forward and then ends.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class SingleInstance {
public:
    // name: derived from the program's title; the user is added by the implementation.
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();

    // True when another copy holds the name; that copy has been asked to come forward.
    bool AnotherInstanceRunning() const;
    // Called (on the GUI thread) when a later copy asks this one to come forward.
    void SetActivateHandler(std::function<void()> handler);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
