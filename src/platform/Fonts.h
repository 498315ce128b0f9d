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

} // namespace platform
