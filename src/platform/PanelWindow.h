#pragma once
// Small panels of the program (the popup preview, the exit countdown) carry a title but no buttons
// to minimise or maximise them. Window managers that ignore the buttons a window asks for (openbox
// among them) still leave those buttons off a window of the toolbar kind.

#include <cstdint>

namespace platform {

// Marks a top-level window that is about to be shown as such a panel. windowId is the native
// window; nothing happens off X11, and on systems that take the buttons from the window's styles.
void MarkAsPanelWindow(std::uintptr_t windowId);

} // namespace platform
