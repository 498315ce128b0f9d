// Windows desktop wallpaper: the five string values under HKEY_CURRENT_USER\Control Panel\Desktop,
// then the system's set-wallpaper call. Plain Win32 and standard C++ (built by the Windows toolchain).
#include "platform/Desktop.h"

#include "platform/win/WinText.h"

#include <stdexcept>
#include <string>

namespace platform {

namespace {

const wchar_t kKey[] = L"Control Panel\\Desktop";
const wchar_t* const kNames[] = {L"Wallpaper", L"TileWallpaper", L"WallpaperStyle", L"WallpaperOriginX",
                                 L"WallpaperOriginY"};

// A string value of the key, of any length; empty when it is missing or no string.
std::string ReadValue(const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    // The value may grow between the two calls: ask again with the size the system reports.
    for (;;) {
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const LONG status =
            RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
        if (status == ERROR_MORE_DATA) {
            size = bytes;
            continue;
        }
        if (status != ERROR_SUCCESS) return {};
        text.resize(wcsnlen(text.c_str(), text.size()));
        return win::Narrow(text);
    }
}

} // namespace

std::string DesktopValuesFile() {
    return "HKEY_CURRENT_USER\\Control Panel\\Desktop";
}

void WriteDesktopValues(const DesktopValues& values) {
    const std::string* fields[] = {&values.Wallpaper, &values.TileWallpaper, &values.WallpaperStyle,
                                   &values.WallpaperOriginX, &values.WallpaperOriginY};
    HKEY key = nullptr;
    LONG status =
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        throw std::runtime_error("Cannot open the registry key Control Panel\\Desktop: " +
                                 win::ErrorText(static_cast<DWORD>(status)));
    for (int i = 0; i < 5; ++i) {
        const std::wstring value = win::Widen(*fields[i]);
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        status =
            RegSetValueExW(key, kNames[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes);
        if (status != ERROR_SUCCESS) {
            RegCloseKey(key);
            throw std::runtime_error("Cannot write the registry value " + win::Narrow(kNames[i]) + ": " +
                                     win::ErrorText(static_cast<DWORD>(status)));
        }
    }
    RegCloseKey(key);
}

DesktopValues ReadDesktopValues() {
    DesktopValues values;
    std::string* fields[] = {&values.Wallpaper, &values.TileWallpaper, &values.WallpaperStyle,
                             &values.WallpaperOriginX, &values.WallpaperOriginY};
    for (int i = 0; i < 5; ++i) *fields[i] = ReadValue(kNames[i]);
    return values;
}

bool ApplyStoredDesktopWallpaper(const DesktopPicture* picture) {
    // The system reads the picture from the file itself, so the file is complete first.
    if (picture && picture->FileWritten) picture->FileWritten();
    // The stored path is handed over explicitly (wide, so that any folder name works); tile and style
    // are read by the system from the values just written.
    std::wstring path = win::Widen(ReadDesktopValues().Wallpaper);
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE) != FALSE;
}

} // namespace platform
