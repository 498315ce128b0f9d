// Downloads against a real HTTP server on loopback, started inside the test.
#include "Exceptions.h"
#include "SysServicesHttpServer.h"
#include "SystemServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& data) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class DownloadFileTest : public ::testing::Test {
protected:
    void TearDown() override { SetDownloadTimeout(30000); }
    QTemporaryDir dir;
    SysServicesHttpServer server;
    QString Target() const { return dir.filePath("target.bin"); }
};

TEST_F(DownloadFileTest, WholeResourceReplacesAnExistingFile) {
    Write(Target(), QByteArray(5000, 'x'));
    EXPECT_TRUE(DownloadFile(server.Url("/file2500"), Target()));
    EXPECT_EQ(ReadAll(Target()), SysServicesHttpServer::Body2500());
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
        {"HTTP 404", server.Url("/missing"), False},
        {"closed port", SysServicesClosedPortUrl(), NoWebResponse},
        {"server never answers", server.Url("/silent"), NoWebResponse},
        {"connection closed mid-transfer", server.Url("/partial"), NoWebResponse},
        {"not an address", "http://", NoWebResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(Target(), "old contents");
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
    Write(notAFolder, "x");
    EXPECT_THROW(DownloadFile(server.Url("/file2500"), notAFolder + "/target.bin"), EInOutError);
    // The error status is known before the file is touched: still a failed download.
    EXPECT_FALSE(DownloadFile(server.Url("/missing"), notAFolder + "/target.bin"));
}

TEST(FileSizeOfTest, SizeOrInputOutputError) {
    QTemporaryDir dir;
    Write(dir.filePath("empty"), "");
    Write(dir.filePath("some"), QByteArray(1234, 'z'));
    EXPECT_EQ(FileSizeOf(dir.filePath("empty")), 0);
    EXPECT_EQ(FileSizeOf(dir.filePath("some")), 1234);
    EXPECT_THROW(FileSizeOf(dir.filePath("missing")), EInOutError);
}

} // namespace
