#pragma once
// Runs the application's event loop around an action, to see whether the program asked to end.

#include <QCoreApplication>
#include <QTimer>
#include <functional>

// Runs action from inside the event loop; true when the program asked to end within waitMs.
inline bool QuitRequested(const std::function<void()>& action, int waitMs = 1000) {
    constexpr int kNoQuit = 4242;
    // The timers belong to this call: one still pending when the loop ends early must not end the
    // event loop of a later call.
    QObject call;
    QTimer::singleShot(0, &call, action);
    QTimer::singleShot(waitMs, &call, [] { QCoreApplication::exit(kNoQuit); });
    return QCoreApplication::exec() != kNoQuit;
}
