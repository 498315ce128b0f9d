#pragma once
// Fetching one resource over HTTP(S) into a local file. The call blocks its caller until the transfer
// ends; on Linux the caller's thread keeps processing events meanwhile, user input included, so the
// user can cancel it (DownloadCancel) and the rest of the program answers.
//
// Nothing the server sends is trusted with the caller's memory, disk or time: the body is received
// through a bounded buffer and written as it arrives, and the transfer is broken off once it passes
// the size or the total time the caller allows. A redirect is followed only to the same scheme, host
// and port (on Windows none is); any other is an error status.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class DownloadStatus {
    Done,           // the file holds the whole resource
    HttpError,      // the server answered with a status outside 200-299; the file is untouched
    NoResponse,     // no answer: bad address, connection refused, timeout, transfer broken off
    LocalFileError, // the local file could not be created or written; the old file is untouched
    TooLarge,       // the resource is larger than the limit; the file is untouched
    TooLong,        // the transfer took longer than its limit; the file is untouched
    Cancelled,      // cancelled by the caller; the file is untouched
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::NoResponse;
    int httpStatus = 0; // the server's status code when one was received
    std::string error;  // a readable reason for anything but Done
};

struct DownloadLimits {
    int timeoutMs = 30000;      // the longest wait for the server without any data
    std::int64_t maxBytes = -1; // the largest body received; -1 for no limit
    int totalMs = -1;           // the longest the whole transfer may take; -1 for no limit
};

// Lets a caller break off a download it started (from an event handled while the download runs).
class DownloadCancel {
public:
    void Cancel() {
        m_cancelled = true;
        if (m_abort) m_abort();
    }
    bool Cancelled() const { return m_cancelled; }
    // Ready for the next download.
    void Reset() { m_cancelled = false; }
    // The download service's: what breaks off the download running now (empty when none runs).
    void SetAbort(std::function<void()> abort) { m_abort = std::move(abort); }

private:
    bool m_cancelled = false;
    std::function<void()> m_abort;
};

// The file is written to a temporary file beside it and renamed over the old one only when the
// transfer succeeded, so a failure never leaves a half-written file in its place.
// agent: the User-Agent sent.
DownloadResult DownloadToFile(const std::string& url, const std::string& localFile, const std::string& agent,
                              const DownloadLimits& limits, DownloadCancel* cancel = nullptr);
// With the transfer timeout only.
inline DownloadResult DownloadToFile(const std::string& url, const std::string& localFile,
                                     const std::string& agent, int timeoutMs) {
    DownloadLimits limits;
    limits.timeoutMs = timeoutMs;
    return DownloadToFile(url, localFile, agent, limits);
}

} // namespace platform
