#include "platform/Download.h"

#include "platform/win/WinText.h"

#include <wininet.h>

namespace platform {

namespace {

// Closes a WinInet handle on every way out.
struct InternetHandle {
    HINTERNET handle = nullptr;
    ~InternetHandle() {
        if (handle) InternetCloseHandle(handle);
    }
};

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

DownloadResult Failure(DownloadStatus status, std::string error) {
    DownloadResult result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

} // namespace

// The transfer runs on the caller's thread without processing its messages; the limits and a
// cancel are checked between the reads, so the longest a trickling server holds it is the total
// time plus one transfer timeout.
DownloadResult DownloadToFile(const std::string& url, const std::string& localFile, const std::string& agent,
                              const DownloadLimits& limits, DownloadCancel* cancel) {
    const ULONGLONG started = GetTickCount64();
    const auto cancelled = [&] { return cancel && cancel->Cancelled(); };
    const auto tooLong = [&] {
        return limits.totalMs >= 0 && GetTickCount64() - started > static_cast<ULONGLONG>(limits.totalMs);
    };
    if (cancelled()) return Failure(DownloadStatus::Cancelled, "Download of '" + url + "' cancelled");
    const int timeoutMs = limits.timeoutMs;
    InternetHandle session;
    session.handle =
        InternetOpenW(win::Widen(agent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session.handle)
        return Failure(DownloadStatus::NoResponse, "No internet session: " + win::ErrorText(GetLastError()));
    // A server that accepts the connection and then stays silent would otherwise block the caller
    // for minutes.
    DWORD timeout = static_cast<DWORD>(timeoutMs);
    for (const DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionW(session.handle, option, &timeout, sizeof(timeout));

    // Always from the server: a copy from the cache would hand back an old list or version file. No
    // redirect is followed: its status is an error status like any other outside 200-299.
    InternetHandle request;
    request.handle = InternetOpenUrlW(
        session.handle, win::Widen(url).c_str(), nullptr, 0,
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT, 0);
    if (!request.handle)
        return Failure(DownloadStatus::NoResponse,
                       "Cannot open '" + url + "': " + win::ErrorText(GetLastError()));

    // Opening the address succeeds whatever status the server answers; an error page is no download.
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (HttpQueryInfoW(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                       nullptr) &&
        (status < 200 || status > 299)) {
        DownloadResult result = Failure(DownloadStatus::HttpError, "HTTP status " + std::to_string(status));
        result.httpStatus = static_cast<int>(status);
        return result;
    }

    // The length the server announced, when it did: a connection that closes early ends the reads as
    // quietly as the end of the resource, and a cut-off file must not pass for a whole one.
    wchar_t lengthText[32] = {};
    DWORD lengthSize = sizeof(lengthText);
    long long announced = -1;
    if (HttpQueryInfoW(request.handle, HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, nullptr))
        announced = _wtoi64(lengthText);
    const std::string tooLarge =
        "'" + url + "' is larger than the " + std::to_string(limits.maxBytes) + " bytes allowed for it";
    if (limits.maxBytes >= 0 && announced > limits.maxBytes)
        return Failure(DownloadStatus::TooLarge, tooLarge);

    // Written beside the target and renamed over it only once the whole resource has arrived.
    const std::wstring target = win::Widen(localFile);
    wchar_t temporary[MAX_PATH + 1];
    if (!GetTempFileNameW(FolderOf(target).c_str(), L"kwd", 0, temporary))
        return Failure(DownloadStatus::LocalFileError,
                       "Cannot create file '" + localFile + "': " + win::ErrorText(GetLastError()));
    const HANDLE file =
        CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        DeleteFileW(temporary);
        return Failure(DownloadStatus::LocalFileError,
                       "Cannot create file '" + localFile + "': " + win::ErrorText(code));
    }

    DownloadResult result;
    result.status = DownloadStatus::Done;
    result.httpStatus = static_cast<int>(status);
    char buffer[1024];
    long long received = 0;
    for (;;) {
        // Only what has arrived is read: a read of a whole buffer waits until the buffer is full,
        // which a server sending a byte now and then makes last for ever.
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request.handle, &available, 0, 0)) {
            result = Failure(DownloadStatus::NoResponse,
                             "Transfer of '" + url + "' broken off: " + win::ErrorText(GetLastError()));
            break;
        }
        DWORD read = 0;
        const DWORD wanted = available == 0 ? 1 : (available < sizeof(buffer) ? available : sizeof(buffer));
        if (!InternetReadFile(request.handle, buffer, wanted, &read)) {
            result = Failure(DownloadStatus::NoResponse,
                             "Transfer of '" + url + "' broken off: " + win::ErrorText(GetLastError()));
            break;
        }
        if (read == 0) {
            if (announced >= 0 && received != announced)
                result = Failure(DownloadStatus::NoResponse, "Transfer of '" + url + "' broken off after " +
                                                                 std::to_string(received) + " of " +
                                                                 std::to_string(announced) + " bytes");
            break;
        }
        received += read;
        if (limits.maxBytes >= 0 && received > limits.maxBytes) {
            result = Failure(DownloadStatus::TooLarge, tooLarge);
            break;
        }
        if (tooLong()) {
            result = Failure(DownloadStatus::TooLong, "The download of '" + url + "' took longer than " +
                                                          std::to_string(limits.totalMs / 1000) + " s");
            break;
        }
        if (cancelled()) {
            result = Failure(DownloadStatus::Cancelled, "Download of '" + url + "' cancelled");
            break;
        }
        DWORD written = 0;
        if (!WriteFile(file, buffer, read, &written, nullptr) || written != read) {
            result = Failure(DownloadStatus::LocalFileError,
                             "Cannot write file '" + localFile + "': " + win::ErrorText(GetLastError()));
            break;
        }
    }
    CloseHandle(file);
    if (result.status == DownloadStatus::Done &&
        !MoveFileExW(temporary, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        result = Failure(DownloadStatus::LocalFileError,
                         "Cannot write file '" + localFile + "': " + win::ErrorText(GetLastError()));
    if (result.status != DownloadStatus::Done) DeleteFileW(temporary);
    return result;
}

} // namespace platform
