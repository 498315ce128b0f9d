// The autostart value under the machine-wide Run key (Wine's registry of the test prefix).
#include "platform/Autostart.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The tests read and write this key straight through the registry API, not through the platform
// code, so they check what actually lands under HKEY_LOCAL_MACHINE.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value's data, or "<absent>".
std::wstring RunValue(const wchar_t* name) {
    wchar_t data[1024];
    DWORD size = sizeof(data);
    // RRF_RT_REG_SZ makes a value of another type fail, as does data over the buffer's 2048 bytes;
    // every failure reads as "<absent>", and RegGetValueW terminates the string it returns.
    const LONG status = RegGetValueW(HKEY_LOCAL_MACHINE, kRunKey, name, RRF_RT_REG_SZ, nullptr, data, &size);
    return status == ERROR_SUCCESS ? std::wstring(data) : std::wstring(L"<absent>");
}

// Counts the values whose names match without regard to case, the way the registry compares value
// names; -1 when the key cannot be opened.
int ValuesNamed(const wchar_t* name) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    int count = 0;
    wchar_t valueName[256];
    for (DWORD i = 0;; ++i) {
        // Reset on each pass because RegEnumValueW writes the name's length back; the loop ends at
        // the first error, normally when the index runs past the last value.
        DWORD length = 256;
        if (RegEnumValueW(key, i, valueName, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (_wcsicmp(valueName, name) == 0) ++count;
    }
    RegCloseKey(key);
    return count;
}

TEST(AutostartTest, AddTwiceKeepsOneValueWithTheLastPathQuoted) {
    std::string error;
    ASSERT_TRUE(platform::AddAutostart("KelboWallpaper", "C:\\old\\kelbo.exe", error)) << error;
    ASSERT_TRUE(
        platform::AddAutostart("KelboWallpaper", "C:\\Program Files\\Kelbo Wallpaper\\kelbo.exe", error))
        << error;
    // One value after two adds shows the second add replaced the first rather than adding beside
    // it.
    EXPECT_EQ(ValuesNamed(L"KelboWallpaper"), 1);
    EXPECT_EQ(RunValue(L"KelboWallpaper"), L"\"C:\\Program Files\\Kelbo Wallpaper\\kelbo.exe\"");
    // A path handed over quoted already is not quoted twice.
    ASSERT_TRUE(platform::AddAutostart("KelboWallpaper", "\"C:\\Kelbo\\kelbo.exe\"", error)) << error;
    EXPECT_EQ(RunValue(L"KelboWallpaper"), L"\"C:\\Kelbo\\kelbo.exe\"");
}

TEST(AutostartTest, RemoveDeletesTheValueAndIgnoresAnAbsentOne) {
    std::string error;
    ASSERT_TRUE(platform::AddAutostart("KelboWallpaper", "C:\\Kelbo\\kelbo.exe", error)) << error;
    ASSERT_TRUE(platform::AddAutostart("KelboOther", "C:\\Other\\other.exe", error)) << error;
    ASSERT_TRUE(platform::RemoveAutostart("KelboWallpaper", error)) << error;
    EXPECT_EQ(RunValue(L"KelboWallpaper"), L"<absent>");
    // Removing a value that is already gone still succeeds.
    EXPECT_TRUE(platform::RemoveAutostart("KelboWallpaper", error)) << error;
    EXPECT_EQ(RunValue(L"KelboOther"), L"\"C:\\Other\\other.exe\"") << "other values untouched";
    EXPECT_TRUE(platform::RemoveAutostart("KelboOther", error)) << error;
}

TEST(AutostartTest, MissingKeyIsCreated) {
    // The key may be missing on a fresh system; Wine's prefix has it, so take it away first.
    HKEY parent;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", 0,
                            KEY_ALL_ACCESS, &parent),
              ERROR_SUCCESS);
    // The result is not checked: whether Run was there or not, it is missing afterwards.
    RegDeleteTreeW(parent, L"Run");
    RegCloseKey(parent);
    std::string error;
    // Removing from a key that does not exist counts as success; the add that follows must create
    // the key.
    ASSERT_TRUE(platform::RemoveAutostart("KelboWallpaper", error)) << error;
    ASSERT_TRUE(platform::AddAutostart("KelboWallpaper", "C:\\Kelbo\\kelbo.exe", error)) << error;
    EXPECT_EQ(RunValue(L"KelboWallpaper"), L"\"C:\\Kelbo\\kelbo.exe\"");
    ASSERT_TRUE(platform::RemoveAutostart("KelboWallpaper", error)) << error;
}

} // namespace
