#pragma once
// UTF-8 (the platform headers' text) to and from the wide characters of the Win32 "W" functions.

#include <string>
#include <windows.h>

namespace platform::win {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& wide);
// The system's text for an error code, without the trailing line break.
std::string ErrorText(DWORD code);

} // namespace platform::win
