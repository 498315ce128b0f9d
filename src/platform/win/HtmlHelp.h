#pragma once
// The system's viewer of compiled help files (HTML Help, hhctrl.ocx), reached at run time: a system
// without it still runs the program.

#include <cstdint>
#include <string>

namespace platform::win {

// Shows a topic ("index.html") of a help file (UTF-8 path) in the system's help viewer, owned by the
// window ownerWindow (an HWND, 0 for none). False when the viewer is missing or could not show it.
bool ShowHtmlHelpTopic(std::uintptr_t ownerWindow, const std::string& helpFile, const std::string& topic);

} // namespace platform::win
