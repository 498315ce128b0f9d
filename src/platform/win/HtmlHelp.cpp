/*
 * Opens a topic of a compiled help file through the help viewer's library, which is loaded at run
 * time. ShowHtmlHelpTopic checks that the file exists, gets the entry point that HtmlHelpEntry
 * looks up once per process, and passes it the widened topic. A null viewer window counts as
 * failure.
 */
#include "platform/win/HtmlHelp.h"

#include "platform/win/WinText.h"

#include <windows.h>

namespace platform::win {

namespace {
constexpr UINT kDisplayTopic = 0x0000; // HH_DISPLAY_TOPIC
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

HtmlHelpFunction HtmlHelpEntry() {
    // Loaded once and kept: the viewer's windows live in this library.
    static const HtmlHelpFunction entry = [] {
        HMODULE library = LoadLibraryW(L"hhctrl.ocx");
        if (!library) return HtmlHelpFunction(nullptr);
        return reinterpret_cast<HtmlHelpFunction>(
            reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpW")));
    }();
    return entry;
}
} // namespace

bool ShowHtmlHelpTopic(std::uintptr_t ownerWindow, const std::string& helpFile, const std::string& topic) {
    const std::wstring file = Widen(helpFile);
    // A missing file fails here, before the library is ever loaded.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    const HtmlHelpFunction htmlHelp = HtmlHelpEntry();
    if (!htmlHelp) return false;
    const std::wstring page = Widen(topic);
    return htmlHelp(reinterpret_cast<HWND>(ownerWindow), file.c_str(), kDisplayTopic,
                    reinterpret_cast<DWORD_PTR>(page.c_str())) != nullptr;
}

} // namespace platform::win
