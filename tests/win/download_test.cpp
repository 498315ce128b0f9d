// WinInet downloads against an HTTP server on loopback started inside the test.
#include "WinHttpServer.h"
#include "platform/Download.h"
#include "platform/FileSize.h"

#include <windows.h>

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

// Makes one folder per process under the temp folder and returns its path in UTF-8; an existing
// folder is reused, and the narrow buffer allows three bytes for each UTF-16 unit.
std::string TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    std::wstring folder = std::wstring(base) + L"kelbo-download-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    char narrow[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // "<missing>" tells an absent file apart from an empty one.
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// Only plain files are listed, so "." and ".." drop out; a missing folder gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// A fresh server and folder for each test; folder is declared before target, so it is initialised
// first and target can be built from it.
class DownloadTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Only files are deleted; RemoveDirectoryA fails if a subfolder was left behind.
        for (const std::string& name : FilesIn(folder)) DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
    }
    WinHttpServer server;
    std::string folder = TempFolder();
    std::string target = folder + "\\target.bin";
};

TEST_F(DownloadTest, WholeResourceReplacesAnExistingFile) {
    // The 5000-byte old file is twice the 2500-byte body, so comparing the contents at 619 also
    // shows the old file did not survive past the new end.
    Write(target, std::string(5000, 'x'));
    const platform::DownloadResult result =
        platform::DownloadToFile(server.Url("/file2500"), target, "kelbo.exe", 5000);
    EXPECT_EQ(result.status, platform::DownloadStatus::Done) << result.error;
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(ReadAll(target), WinHttpServer::Body2500());
    // The download must not leave a partial or temporary file beside the target once it is done.
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"target.bin"}) << "no temporary file left";
    EXPECT_EQ(server.LastUserAgent(), "kelbo.exe");
    std::int64_t size = 0;
    std::string error;
    EXPECT_TRUE(platform::FileSize(target, size, error)) << error;
    EXPECT_EQ(size, 2500);
    // FileSize reports a missing file as false.
    EXPECT_FALSE(platform::FileSize(folder + "\\missing.bin", size, error));
}

// Every failure leaves the old file as it was and nothing else in the folder. (A server that never
// answers is left to the Linux tests: Wine's WinInet does not apply the session's receive timeout,
// which Windows does.)
TEST_F(DownloadTest, FailuresKeepTheOldFileAndAreToldApart) {
    const struct {
        const char* name;
        std::string url;
        platform::DownloadStatus status;
    } cases[] = {
        {"HTTP 404", server.Url("/missing"), platform::DownloadStatus::HttpError},
        {"closed port", WinHttpServer::ClosedPortUrl(), platform::DownloadStatus::NoResponse},
        {"connection closed mid-transfer", server.Url("/partial"), platform::DownloadStatus::NoResponse},
        {"not an address", "http://", platform::DownloadStatus::NoResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(target, "old contents");
        const DWORD start = GetTickCount();
        // The 1000 passed here bounds the waits; the 20000 ms check below leaves room for Wine's
        // slowness. GetTickCount differences stay correct across its wraparound because DWORD
        // arithmetic is unsigned.
        const platform::DownloadResult result = platform::DownloadToFile(c.url, target, "kelbo.exe", 1000);
        EXPECT_EQ(result.status, c.status) << result.error;
        EXPECT_LT(GetTickCount() - start, 20000u) << "the timeout ends the wait";
        EXPECT_EQ(ReadAll(target), "old contents");
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"target.bin"});
    }
}

// The limits of a download: its size (announced or not), its whole time, no redirect, a cancel.
TEST_F(DownloadTest, LimitsEndTheTransferAndKeepTheOldFile) {
    platform::DownloadCancel cancelled;
    // Cancelled before the call, so the cancel case must stop a download of a resource that
    // exists.
    cancelled.Cancel();
    const struct {
        const char* name;
        std::string path;
        std::int64_t maxBytes;
        int totalMs;
        platform::DownloadCancel* cancel;
        // Each case sets -1 for the limits it does not test; for example, /file2500 announces 2500
        // bytes against maxBytes 2499 and gives TooLarge.
        platform::DownloadStatus status;
    } cases[] = {
        {"server that never ends", "/endless", 1 << 20, -1, nullptr, platform::DownloadStatus::TooLarge},
        {"announced past the limit", "/file2500", 2499, -1, nullptr, platform::DownloadStatus::TooLarge},
        {"trickling server", "/trickle", -1, 700, nullptr, platform::DownloadStatus::TooLong},
        {"redirect", "/redirect", -1, -1, nullptr, platform::DownloadStatus::HttpError},
        {"cancelled", "/file2500", -1, -1, &cancelled, platform::DownloadStatus::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(target, "old contents");
        platform::DownloadLimits limits;
        // The same per-step timeout in every case, so only the limit under test ends the transfer.
        limits.timeoutMs = 5000;
        limits.maxBytes = c.maxBytes;
        limits.totalMs = c.totalMs;
        const DWORD start = GetTickCount();
        const platform::DownloadResult result =
            platform::DownloadToFile(server.Url(c.path), target, "kelbo.exe", limits, c.cancel);
        EXPECT_EQ(result.status, c.status) << result.error;
        EXPECT_LT(GetTickCount() - start, 20000u);
        // Whichever limit ends the transfer, the old contents and the lone target file remain.
        EXPECT_EQ(ReadAll(target), "old contents");
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"target.bin"});
    }
    // The limit itself is allowed.
    platform::DownloadLimits limits;
    // maxBytes equal to the body's 2500 bytes gives Done: a body exactly at the limit is accepted,
    // and the other limits keep their defaults.
    limits.maxBytes = 2500;
    EXPECT_EQ(platform::DownloadToFile(server.Url("/file2500"), target, "kelbo.exe", limits).status,
              platform::DownloadStatus::Done);
    EXPECT_EQ(ReadAll(target), WinHttpServer::Body2500());
}

TEST_F(DownloadTest, FolderThatDoesNotExistIsALocalFileError) {
    // The folder is missing, so the target cannot be written; the status is LocalFileError and the
    // error text must say something.
    const platform::DownloadResult result = platform::DownloadToFile(
        server.Url("/file2500"), folder + "\\no-such-folder\\target.bin", "kelbo.exe", 5000);
    EXPECT_EQ(result.status, platform::DownloadStatus::LocalFileError);
    EXPECT_FALSE(result.error.empty());
}

} // namespace
