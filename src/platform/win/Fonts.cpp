#include "platform/Fonts.h"

#include "WinText.h"

namespace platform {

bool AddSessionFont(const std::string& fontFile, int broadcastTimeoutMs, std::string& error) {
    const std::wstring path = win::Widen(fontFile);
    if (path.empty() || AddFontResourceW(path.c_str()) == 0) {
        error = fontFile + ": not a font the system can use";
        return false;
    }
    // Every top-level window learns of the new faces. A plain SendMessage to all of them would hang
    // on the first window that does not answer; a hung one is skipped and a slow one given up on.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG,
                        broadcastTimeoutMs > 0 ? static_cast<UINT>(broadcastTimeoutMs) : 1, &ignored);
    return true;
}

} // namespace platform
