#pragma once
// Font files a calendar theme brings with it, made usable by name without installing them for good.

#include <string>

namespace platform {

// Adds the faces of a font file to the fonts the program can draw with. On Linux they are the
// program's own and last until it ends; on Windows they go into the system's font table until the
// system restarts, and every top-level window is told that the fonts changed (a window that does
// not answer within broadcastTimeoutMs is not waited for). False, with the reason, when the file
// holds no usable font.
bool AddSessionFont(const std::string& fontFile, int broadcastTimeoutMs, std::string& error);

// Adds the faces of a font file to the fonts this program can draw with, for as long as it runs and
// for no other program (no window is told). A theme's fonts are added so each time the program
// starts with the theme or reads it, since fonts added by an earlier run may be gone. A file added
// before in this run (by either function) is not added again. False, with the reason, when the file
// holds no usable font.
bool AddProgramFont(const std::string& fontFile, std::string& error);

} // namespace platform
