#pragma once
// Fetching one resource over HTTP(S) into a local file. The call blocks its caller until the transfer
// ends; on Linux the caller's thread keeps processing events other than user input meanwhile.

#include <string>

namespace platform {

enum class DownloadStatus {
    Done,           // the file holds the whole resource
    HttpError,      // the server answered with a status outside 200-299; the file is untouched
    NoResponse,     // no answer: bad address, connection refused, timeout, transfer broken off
    LocalFileError, // the local file could not be created or written; the old file is untouched
};

struct DownloadResult {
    DownloadStatus status = DownloadStatus::NoResponse;
    int httpStatus = 0; // the server's status code when one was received
    std::string error;  // a readable reason for anything but Done
};

// The file is written to a temporary file beside it and renamed over the old one only when the
// transfer succeeded, so a failure never leaves a half-written file in its place.
// agent: the User-Agent sent. timeoutMs: the longest wait for the server without any data.
DownloadResult DownloadToFile(const std::string& url, const std::string& localFile, const std::string& agent,
                              int timeoutMs);

} // namespace platform
