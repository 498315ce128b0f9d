// Windows desktop wallpaper: the five string values under HKEY_CURRENT_USER\Control Panel\Desktop,
// then the system's set-wallpaper call. Plain Win32 and standard C++ (built by the Windows toolchain).
#include "platform/Desktop.h"

#include <windows.h>

#include <stdexcept>
#include <string>

namespace platform {

namespace {

const wchar_t kKey[] = L"Control Panel\\Desktop";
const wchar_t* const kNames[] = {L"Wallpaper", L"TileWallpaper", L"WallpaperStyle", L"WallpaperOriginX",
                                 L"WallpaperOriginY"};

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length,
                        nullptr, nullptr);
    return narrow;
}

const std::string* Field(const DesktopValues& values, int index) {
    const std::string* fields[] = {&values.Wallpaper, &values.TileWallpaper, &values.WallpaperStyle,
                                   &values.WallpaperOriginX, &values.WallpaperOriginY};
    return fields[index];
}

} // namespace

std::string DesktopValuesFile() {
    return "HKEY_CURRENT_USER\\Control Panel\\Desktop";
}

void WriteDesktopValues(const DesktopValues& values) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("Cannot open the registry key Control Panel\\Desktop");
    for (int i = 0; i < 5; ++i) {
        const std::wstring value = Widen(*Field(values, i));
        const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
        if (RegSetValueExW(key, kNames[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) !=
            ERROR_SUCCESS) {
            RegCloseKey(key);
            throw std::runtime_error("Cannot write the registry value " + Narrow(kNames[i]));
        }
    }
    RegCloseKey(key);
}

DesktopValues ReadDesktopValues() {
    DesktopValues values;
    std::string* fields[] = {&values.Wallpaper, &values.TileWallpaper, &values.WallpaperStyle,
                             &values.WallpaperOriginX, &values.WallpaperOriginY};
    for (int i = 0; i < 5; ++i) {
        wchar_t buffer[MAX_PATH * 4];
        DWORD size = sizeof buffer;
        if (RegGetValueW(HKEY_CURRENT_USER, kKey, kNames[i], RRF_RT_REG_SZ, nullptr, buffer, &size) ==
            ERROR_SUCCESS)
            *fields[i] = Narrow(buffer);
    }
    return values;
}

bool ApplyStoredDesktopWallpaper() {
    // The stored path is handed over explicitly (wide, so that any folder name works); tile and style
    // are read by the system from the values just written.
    std::wstring path = Widen(ReadDesktopValues().Wallpaper);
    return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE) != FALSE;
}

} // namespace platform
