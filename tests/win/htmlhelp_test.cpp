// The system's help viewer, reached at run time through hhctrl.ocx.
#include "platform/win/HtmlHelp.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(HtmlHelp, AMissingHelpFileIsReportedAndNothingIsShown) {
    EXPECT_FALSE(
        platform::win::ShowHtmlHelpTopic(0, "C:\\no such folder\\Kelbo_wallpaper_vozirid.chm", "index.html"));
    // Not even looked for: the file is tested first.
    EXPECT_EQ(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
}

TEST(HtmlHelp, TheViewerIsLoadedAtRunTimeAndRefusesAFileThatIsNoHelpFile) {
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
    const std::wstring file = std::wstring(folder) + L"kelbo-not-help.chm";
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(handle, "not a help file", 15, &written, nullptr);
    CloseHandle(handle);
    const std::string path(file.begin(), file.end()); // the temporary folder's name is ASCII
    EXPECT_FALSE(platform::win::ShowHtmlHelpTopic(0, path, "index.html"));
    EXPECT_NE(GetModuleHandleW(L"hhctrl.ocx"), nullptr);
    DeleteFileW(file.c_str());
}

} // namespace
