// Downloads against a real HTTP server on loopback, started inside the test.
#include "PeakMemory.h"
#include "TestFiles.h"
#include "TestWebSite.h"
#include "core/Exceptions.h"
#include "core/services/Download.h"
#include "core/services/FileSize.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// 2,500 bytes of letters.
QByteArray Body2500() {
    QByteArray body;
    body.reserve(2500);
    for (int i = 0; i < 2500; ++i) body.append(static_cast<char>('A' + (i * 7) % 26));
    return body;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// server serves the test's empty folder, so any other path is a 404:
//   /file2500  200 with Body2500()
//   /silent    takes the request, never answers
//   /partial   200 announcing 2,500 bytes, sends 1,000 and closes the connection
class DownloadFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Answer("/file2500", Body2500());
        server.Silent("/silent");
        server.CutOff("/partial", Body2500().left(1000), 2500, true);
    }
    void TearDown() override {
        SetDownloadTimeout(30000);
        ResetDownloadLimits();
    }
    QTemporaryDir dir;
    TestWebSite server{dir.path()};
    QString Target() const { return dir.filePath("target.bin"); }
};

TEST_F(DownloadFileTest, WholeResourceReplacesAnExistingFile) {
    WriteFile(Target(), QByteArray(5000, 'x'));
    EXPECT_TRUE(DownloadFile(server.Root() + "file2500", Target()));
    EXPECT_EQ(ReadAll(Target()), Body2500());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"target.bin"}) << "no temporary file left";
    // The agent is the program file's name without its folder.
    EXPECT_EQ(server.LastUserAgent(), QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());
    EXPECT_EQ(FileSizeOf(Target()), 2500);
}

// Every failure leaves the old file as it was and nothing else in the folder; an error status is a
// failed download (false), a missing answer a raised EInternetError.
TEST_F(DownloadFileTest, FailuresKeepTheOldFileAndAreToldApart) {
    SetDownloadTimeout(400);
    enum Outcome { False, NoWebResponse };
    const struct {
        const char* name;
        QString url;
        Outcome outcome;
    } cases[] = {
        {"HTTP 404", server.Root() + "missing", False},
        {"closed port", ClosedPortUrl(), NoWebResponse},
        {"server never answers", server.Root() + "silent", NoWebResponse},
        {"connection closed mid-transfer", server.Root() + "partial", NoWebResponse},
        {"not an address", "http://", NoWebResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Target(), "old contents");
        QElapsedTimer clock;
        clock.start();
        if (c.outcome == False) {
            EXPECT_FALSE(DownloadFile(c.url, Target()));
        } else {
            EXPECT_THROW(DownloadFile(c.url, Target()), EInternetError);
        }
        EXPECT_LT(clock.elapsed(), 10000) << "the timeout ends the wait";
        EXPECT_EQ(ReadAll(Target()), "old contents");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"target.bin"});
    }
}

TEST_F(DownloadFileTest, LocalFileThatCannotBeCreatedIsAnInputOutputError) {
    // A regular file where the folder should be: no one, not even root, can create files below it.
    const QString notAFolder = dir.filePath("plain-file");
    WriteFile(notAFolder, "x");
    EXPECT_THROW(DownloadFile(server.Root() + "file2500", notAFolder + "/target.bin"), EInOutError);
    // The error status is known before the file is touched: still a failed download.
    EXPECT_FALSE(DownloadFile(server.Root() + "missing", notAFolder + "/target.bin"));
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in its quarantine (256 MiB), the read buffers among them.
constexpr double kMaxGrowthMiB = 400;
#else
constexpr double kMaxGrowthMiB = 48;
#endif

// A server that sends without end: each kind's download stops at its size, through a bounded buffer
// (the memory does not grow with what the server sends), and keeps the old file.
TEST_F(DownloadFileTest, EveryKindStopsAtItsSizeAgainstAServerThatNeverEnds) {
    TestWebSite site(dir.path());
    site.Endless("/endless");
    const struct {
        TDownloadKind kind;
        qint64 size;
    } kinds[] = {
        {TDownloadKind::Page, 4 << 20},
        {TDownloadKind::Picture, 4 << 20},
        {TDownloadKind::LanguageFile, 16 << 20},
        {TDownloadKind::ThemeArchive, 64 << 20},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(static_cast<int>(k.kind));
        EXPECT_EQ(DownloadLimit(k.kind).MaxBytes, k.size);
        WriteFile(Target(), "old contents");
        PeakGrowth memory;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(DownloadFile(site.Root() + "endless", Target(), k.kind));
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_LT(memory.MiB(), kMaxGrowthMiB) << "the body is not held in memory";
        EXPECT_EQ(ReadAll(Target()), "old contents");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.bin"});
    }
    // The limit itself is allowed, one byte past it is not: with and without an announced length.
    site.Answer("/2500", Body2500());
    site.Unsized("/unsized2500", Body2500());
    for (const QString& url : {site.Root() + "2500", site.Root() + "unsized2500"}) {
        SetDownloadLimit(TDownloadKind::Page, {2500, 60000});
        EXPECT_TRUE(DownloadFile(url, Target()));
        EXPECT_EQ(ReadAll(Target()), Body2500());
        SetDownloadLimit(TDownloadKind::Page, {2499, 60000});
        WriteFile(Target(), "old contents");
        EXPECT_FALSE(DownloadFile(url, Target()));
        EXPECT_EQ(ReadAll(Target()), "old contents");
    }
}

// A server that sends a byte now and then never lets the transfer timeout end the wait: the kind's
// limit on the whole transfer does, well before the transfer timeout would.
TEST_F(DownloadFileTest, ATricklingServerIsCutOffAtTheKindsTotalTime) {
    TestWebSite site(dir.path());
    site.Trickle("/trickle", 50);
    SetDownloadTimeout(8000);
    for (const TDownloadKind kind : {TDownloadKind::Page, TDownloadKind::Picture, TDownloadKind::LanguageFile,
                                     TDownloadKind::ThemeArchive}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_GE(DownloadLimit(kind).TotalMs, 60000);
        SetDownloadLimit(kind, {DownloadLimit(kind).MaxBytes, 700});
        WriteFile(Target(), "old contents");
        QElapsedTimer clock;
        clock.start();
        try {
            DownloadFile(site.Root() + "trickle", Target(), kind);
            ADD_FAILURE() << "no error";
        } catch (const EInternetError& e) {
            EXPECT_NE(e.Message().indexOf("took longer than"), -1) << e.Message().toStdString();
        }
        EXPECT_GE(clock.elapsed(), 650);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(ReadAll(Target()), "old contents");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.bin"});
    }
}

// A redirect is followed on the site itself only: another host, port or scheme is a failed download,
// refused by the redirect's check at once (an error status, not a failed connection to the other end).
TEST_F(DownloadFileTest, RedirectsStayOnTheSite) {
    // A redirect followed to a TLS address of this plain server would wait for a handshake that
    // never comes: bounded here, so that such a fault fails in seconds.
    SetDownloadTimeout(3000);
    SetDownloadLimit(TDownloadKind::Page, {DownloadLimit(TDownloadKind::Page).MaxBytes, 3000});
    TestWebSite site(dir.path());
    site.Answer("/real", "the real file");
    const QString root = site.Root(); // http://127.0.0.1:<port>/
    const struct {
        const char* what;
        QString location;
        bool followed;
    } cases[] = {
        {"same site, relative", "/real", true},
        {"same site, absolute", root + "real", true},
        {"another host name", QString(root).replace("127.0.0.1", "localhost") + "real", false},
        {"another port", server.Root() + "file2500", false},
        {"another scheme", QString(root).replace("http:", "https:") + "real", false},
        {"a local file", "file:///etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        site.Redirect("/moved", c.location);
        WriteFile(Target(), "old contents");
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        try {
            done = DownloadFile(root + "moved", Target());
        } catch (const EInternetError& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_EQ(done, c.followed);
        EXPECT_EQ(ReadAll(Target()), c.followed ? QByteArray("the real file") : QByteArray("old contents"));
    }
}

// A download can be cancelled while it runs; the cancel stays until reset, and stops the next one
// before it asks the server.
TEST_F(DownloadFileTest, ACancelledDownloadEndsAtOnceAndKeepsTheOldFile) {
    TestWebSite site(dir.path());
    site.Trickle("/trickle", 50);
    WriteFile(Target(), "old contents");
    platform::DownloadCancel cancel;
    QTimer::singleShot(300, [&] { cancel.Cancel(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(DownloadFile(site.Root() + "trickle", Target(), TDownloadKind::Page, &cancel),
                 EInternetError);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(ReadAll(Target()), "old contents");
    site.ClearRequests();
    EXPECT_THROW(DownloadFile(site.Root() + "trickle", Target(), TDownloadKind::Page, &cancel),
                 EInternetError);
    EXPECT_TRUE(site.Requests().isEmpty());
    cancel.Reset();
    site.Answer("/file", "fetched");
    EXPECT_TRUE(DownloadFile(site.Root() + "file", Target(), TDownloadKind::Page, &cancel));
    EXPECT_EQ(ReadAll(Target()), "fetched");
}

TEST(FileSizeOfTest, SizeOrInputOutputError) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("empty"), "");
    WriteFile(dir.filePath("some"), QByteArray(1234, 'z'));
    EXPECT_EQ(FileSizeOf(dir.filePath("empty")), 0);
    EXPECT_EQ(FileSizeOf(dir.filePath("some")), 1234);
    EXPECT_THROW(FileSizeOf(dir.filePath("missing")), EInOutError);
}

} // namespace
