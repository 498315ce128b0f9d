#include "platform/Fonts.h"

#include "platform/win/WinText.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <set>

namespace platform {

namespace {

std::mutex addedLock;

// The files added in this run, by their full path in lower case (Windows paths ignore case).
std::set<std::wstring>& AddedFiles() {
    static std::set<std::wstring> files;
    return files;
}

std::wstring FileKey(const std::wstring& path) {
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    std::wstring key = length > 0 && length < MAX_PATH * 4 ? std::wstring(full, length) : path;
    std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return std::towlower(c); });
    return key;
}

bool AddedBefore(const std::wstring& path) {
    const std::lock_guard<std::mutex> lock(addedLock);
    return AddedFiles().count(FileKey(path)) > 0;
}

void Remember(const std::wstring& path) {
    const std::lock_guard<std::mutex> lock(addedLock);
    AddedFiles().insert(FileKey(path));
}

} // namespace

bool AddSessionFont(const std::string& fontFile, int broadcastTimeoutMs, std::string& error) {
    const std::wstring path = win::Widen(fontFile);
    if (path.empty() || AddFontResourceW(path.c_str()) == 0) {
        error = fontFile + ": not a font the system can use";
        return false;
    }
    Remember(path);
    // Every top-level window learns of the new faces. A plain SendMessage to all of them would hang
    // on the first window that does not answer; a hung one is skipped and a slow one given up on.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG,
                        broadcastTimeoutMs > 0 ? static_cast<UINT>(broadcastTimeoutMs) : 1, &ignored);
    return true;
}

bool AddProgramFont(const std::string& fontFile, std::string& error) {
    const std::wstring path = win::Widen(fontFile);
    if (!path.empty() && AddedBefore(path)) return true;
    // Private to this process: no other program sees the faces, so no window needs telling, and they
    // go when the program ends.
    if (path.empty() || AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr) == 0) {
        error = fontFile + ": not a font the system can use";
        return false;
    }
    Remember(path);
    return true;
}

} // namespace platform
