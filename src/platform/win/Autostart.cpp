/*
 * Makes a program start at logon, or stops it, through a named value under the machine-wide Run
 * key in HKEY_LOCAL_MACHINE. Both entry points open the key through OpenRunKey, which creates the
 * key when it is missing, and close the handle before reporting. Removing a value that is not
 * there counts as success.
 */
#include "platform/Autostart.h"

#include "platform/win/WinText.h"

namespace platform {

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Opens the machine-wide Run key, creating it when it is missing.
bool OpenRunKey(HKEY& key, const std::string& name, std::string& error) {
    // Query and set rights suffice for both callers, since deleting a value needs only
    // KEY_SET_VALUE.
    const LONG status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        error = "Failed to open the autostart key for '" + name +
                "': " + win::ErrorText(static_cast<DWORD>(status));
        return false;
    }
    return true;
}

} // namespace

bool AddAutostart(const std::string& name, const std::string& programPath, std::string& error) {
    // Unquoted, a path with blanks ("C:\Program Files\...") would make Windows try "C:\Program.exe"
    // first.
    std::wstring data = win::Widen(programPath);
    // A path already in quotes stays as it is; a lone quote character (size 1) is wrapped like any
    // other text.
    if (data.size() < 2 || data.front() != L'"' || data.back() != L'"') data = L"\"" + data + L"\"";
    HKEY key = nullptr;
    if (!OpenRunKey(key, name, error)) return false;
    const std::wstring valueName = win::Widen(name);
    const LONG status =
        RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        error = "Failed to set data for '" + name + "': " + win::ErrorText(static_cast<DWORD>(status));
        return false;
    }
    return true;
}

bool RemoveAutostart(const std::string& name, std::string& error) {
    HKEY key = nullptr;
    if (!OpenRunKey(key, name, error)) return false;
    const std::wstring valueName = win::Widen(name);
    // Querying first lets an absent value map to success below instead of failing the delete.
    LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS)
        status = RegDeleteValueW(key, valueName.c_str());
    else if (status == ERROR_FILE_NOT_FOUND)
        status = ERROR_SUCCESS;
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        error = "Failed to delete value '" + name + "': " + win::ErrorText(static_cast<DWORD>(status));
        return false;
    }
    return true;
}

} // namespace platform
