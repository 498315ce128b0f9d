#pragma once
// The windows the tray menu opens exist once each: an open one is shown and brought to the front,
// otherwise a new one is made, owned by the application, and shown without blocking.

#include <QApplication>
#include <QWidget>

// The open window of the class; with several open, the last in the list of top-level windows.
template <typename Window> Window* FindOpenWindow() {
    Window* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w)) found = window;
    return found;
}

template <typename Window> Window* OpenSingleWindow() {
    if (Window* open = FindOpenWindow<Window>()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new Window();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}
