/*
 * Reports a file's size in bytes by opening it and asking the system, and on failure fills error
 * with the path and the system's reason.
 */
#include "platform/FileSize.h"

#include "platform/win/WinText.h"

namespace platform {

bool FileSize(const std::string& path, std::int64_t& size, std::string& error) {
    // Sharing read and write lets a file another program still has open be measured.
    const HANDLE file =
        CreateFileW(win::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "Cannot open file '" + path + "': " + win::ErrorText(GetLastError());
        return false;
    }
    LARGE_INTEGER value;
    const bool ok = GetFileSizeEx(file, &value) != FALSE;
    if (!ok) error = "Cannot read the size of '" + path + "': " + win::ErrorText(GetLastError());
    CloseHandle(file);
    // On failure size keeps whatever the caller passed in.
    if (ok) size = value.QuadPart;
    return ok;
}

} // namespace platform
