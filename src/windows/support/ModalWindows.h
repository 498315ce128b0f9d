#pragma once
// Windows shown modally: opened from another window, shown until they close.

#include <functional>

class QWidget;

// Shows a new window modally and returns once it has closed (it frees itself then). Timers and other
// windows' events go on meanwhile.
void ShowModal(QWidget* window);

// Tests: receives each window ShowModal would show, built and not yet shown, and answers it (clicks,
// then closes it). Whatever is still open when it returns is closed and freed. An empty runner goes
// back to the real modal show.
using ModalRunner = std::function<void(QWidget* window)>;
void SetModalRunner(ModalRunner runner);

// A new instance of Window, shown modally.
template <typename Window> void OpenModalWindow() {
    ShowModal(new Window());
}
