/*
 * Converts between UTF-8 and wide strings with the system's two-pass calls (measure, then fill),
 * and turns error codes into UTF-8 messages.
 */
#include "platform/win/WinText.h"

#include <wininet.h>

namespace platform::win {

std::wstring Widen(const std::string& utf8) {
    if (utf8.empty()) return {};
    // A call with no buffer returns the count needed, e.g. 1 wide character for a 2-byte "é"; zero
    // leaves the result empty.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                        nullptr);
    return utf8;
}

std::string ErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE source = nullptr;
    // WinInet's own codes have their texts in its module.
    if (code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST) {
        source = GetModuleHandleW(L"wininet.dll");
        // Without the module loaded, only the system's own table is searched, so the numeric
        // fallback below may apply.
        if (source) flags |= FORMAT_MESSAGE_FROM_HMODULE;
    }
    const DWORD length =
        FormatMessageW(flags, source, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    // Trims the line break and trailing spaces that system texts end with.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    std::string result = Narrow(text);
    // A code with no text, e.g. 12345, yields "system error 12345".
    if (result.empty()) result = "system error " + std::to_string(code);
    return result;
}

} // namespace platform::win
