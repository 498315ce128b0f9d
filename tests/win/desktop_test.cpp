// The desktop wallpaper: the five values under the user's "Control Panel\Desktop" key, with the texts
// of each wallpaper position, and the set-wallpaper call with the stored path (Wine's registry of the
// test prefix).
#include "platform/Desktop.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace platform {
// Readable failures.
void PrintTo(const DesktopValues& v, std::ostream* os) {
    *os << "{\"" << v.Wallpaper.substr(0, 80) << (v.Wallpaper.size() > 80 ? "...\"" : "\"") << " ("
        << v.Wallpaper.size() << " bytes), \"" << v.TileWallpaper << "\", \"" << v.WallpaperStyle << "\", \""
        << v.WallpaperOriginX << "\", \"" << v.WallpaperOriginY << "\"}";
}
} // namespace platform

namespace {

struct RawValue {
    DWORD type = 0;
    std::wstring text;
};

// The value as the registry holds it, or type 0 when it is missing.
RawValue Raw(const wchar_t* name) {
    RawValue value;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return value;
    wchar_t data[4096] = {};
    DWORD size = sizeof(data) - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &value.type, reinterpret_cast<BYTE*>(data), &size) ==
        ERROR_SUCCESS)
        value.text = data;
    else
        value.type = 0;
    RegCloseKey(key);
    return value;
}

std::wstring Wide(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<size_t>(MultiByteToWideChar(
        CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

// What the composer writes for each wallpaper position (smart fit decides tile or centre).
TEST(DesktopTest, TheFiveValuesOfEachPositionAreStoredAsTheyAreWritten) {
    const std::string path = "C:\\Program Files\\Kelbo Wallpaper Vozirid\\xqb_wallpaper.bmp";
    const struct {
        const char* position;
        const char* tile;
        const char* style;
    } cases[] = {
        {"tile", "1", "0"},
        {"centre", "0", "0"},
        {"stretch", "0", "2"},
        {"smart fit, tiled", "1", "0"},
        {"smart fit, centred", "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const platform::DesktopValues values{path, c.tile, c.style, "0", "0"};
        platform::WriteDesktopValues(values);
        const struct {
            const wchar_t* name;
            std::string text;
        } expected[] = {
            {L"Wallpaper", path},       {L"TileWallpaper", c.tile}, {L"WallpaperStyle", c.style},
            {L"WallpaperOriginX", "0"}, {L"WallpaperOriginY", "0"},
        };
        for (const auto& e : expected) {
            const RawValue raw = Raw(e.name);
            EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ)) << e.name;
            EXPECT_EQ(raw.text, Wide(e.text)) << e.name;
        }
        EXPECT_EQ(platform::ReadDesktopValues(), values);
    }
}

TEST(DesktopTest, PathsOfAnyCharactersAndLengthComeBackWhole) {
    // A folder name outside any code page, and a path longer than the classic limits.
    const std::string unicode = "C:\\users\\Fondos \xc3\xb1 \xe5\xa3\x81\xe7\xba\xb8\\xqb_wallpaper.bmp";
    const std::string longPath = "C:\\" + std::string(1500, 'k') + "\\xqb_wallpaper.bmp";
    for (const std::string& path : {unicode, longPath}) {
        const platform::DesktopValues values{path, "0", "2", "0", "0"};
        platform::WriteDesktopValues(values);
        EXPECT_EQ(platform::ReadDesktopValues(), values) << path.size();
    }
}

TEST(DesktopTest, TheDesktopIsPointedAtTheStoredPath) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    char folder[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, temp, -1, folder, sizeof(folder), nullptr, nullptr);
    const std::string path = std::string(folder) + "Fondos \xc3\xb1\\xqb_wallpaper.bmp";
    const platform::DesktopValues values{path, "0", "0", "0", "0"};
    platform::WriteDesktopValues(values);

    ASSERT_TRUE(platform::ApplyStoredDesktopWallpaper());
    wchar_t shown[MAX_PATH] = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, shown, 0));
    EXPECT_EQ(std::wstring(shown), Wide(path));
    EXPECT_EQ(platform::ReadDesktopValues(), values) << "the stored values stay as written";
}

} // namespace
