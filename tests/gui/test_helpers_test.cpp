// The tests' own helpers, each shown to catch the fault it is there for (a helper that never fails
// would let every test that leans on it pass): the FIFO that tells a reader which waited on it, the
// table of a settings window's OK, and the web site's two ways of breaking a transfer off.
#include "TestFifo.h"
#include "TestWebSite.h"
#include "WindowTesting.h"
#include "core/data/ConfigStore.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(TestHelpers, TestFifoTellsAReaderThatWaitedOnItFromOneThatOnlyLooked) {
    QTemporaryDir dir;
    {
        const TestFifo fifo(dir.filePath("read.png"));
        QFile reader(fifo.Path());
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(reader.readAll().isEmpty());
        EXPECT_LT(clock.elapsed(), 5000) << "the reader was let go";
        EXPECT_TRUE(fifo.ReaderBlocked());
    }
    {
        const TestFifo fifo(dir.filePath("looked.png"));
        const QByteArray path = QFile::encodeName(fifo.Path());
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
        QTest::qWait(1500);
        EXPECT_FALSE(fifo.ReaderBlocked());
    }
}

// A settings window as small as an OK table needs: a check box for each of two keys, and an OK that
// stores them as a settings window does, or with the fault a case plants.
enum class OkFault { None, ForgetsAKey, SwapsTheControls, MovesAnotherKey, StaysOpen };
OkFault g_fault = OkFault::None;

class TfrmToySettings : public QWidget {
public:
    TfrmToySettings() {
        setAttribute(Qt::WA_DeleteOnClose);
        chkSplash = new QCheckBox(QStringLiteral("Splash"), this);
        chkConfirm = new QCheckBox(QStringLiteral("Confirm"), this);
        chkSplash->setGeometry(0, 0, 120, 20);
        chkConfirm->setGeometry(0, 20, 120, 20);
        chkSplash->setChecked(AppConfig.AppSplash);
        chkConfirm->setChecked(AppConfig.AppExitConfirm);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("cmdOk"));
        ok->setGeometry(0, 40, 80, 24);
        connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    }
    QCheckBox* chkSplash;
    QCheckBox* chkConfirm;

private:
    static QString Flag(const QCheckBox* box) { return box->isChecked() ? "T" : "F"; }
    void Ok() {
        const bool swap = g_fault == OkFault::SwapsTheControls;
        SetConfigValue(SettingName(Setting::AppSplash), Flag(swap ? chkConfirm : chkSplash));
        if (g_fault != OkFault::ForgetsAKey)
            SetConfigValue(SettingName(Setting::AppExitConfirm), Flag(swap ? chkSplash : chkConfirm));
        if (g_fault == OkFault::MovesAnotherKey) SetConfigValue(SettingName(Setting::AppShowPopupTime), "3");
        LoadConfiguration();
        if (g_fault != OkFault::StaysOpen) close();
    }
};

class OkTable : public WindowTest {
protected:
    void TearDown() override {
        g_fault = OkFault::None;
        WindowTest::TearDown();
    }
    void Run() {
        using W = TfrmToySettings;
        StoreSettings({{Setting::AppSplash, "F"}, {Setting::AppExitConfirm, "F"}});
        ExpectOkStoresEachChange<W>({
            {Setting::AppSplash, "T", [](W* w) { Click(w->chkSplash); }},
            {Setting::AppExitConfirm, "T", [](W* w) { Click(w->chkConfirm); }},
        });
    }
};

// The failures a table run reports, one message each.
std::vector<std::string> FailuresOf(const std::function<void()>& run) {
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        run();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

TEST_F(OkTable, PassesAWindowWhoseOkStoresEachChangeAlone) {
    EXPECT_THAT(FailuresOf([this] { Run(); }), testing::IsEmpty());
}

TEST_F(OkTable, FailsEachFaultOfTheOk) {
    using testing::Contains;
    using testing::HasSubstr;
    const struct {
        OkFault fault;
        const char* told;
    } faults[] = {
        {OkFault::ForgetsAKey, KeyOf(Setting::AppExitConfirm).Name},
        {OkFault::SwapsTheControls, KeyOf(Setting::AppSplash).Name},
        {OkFault::MovesAnotherKey, KeyOf(Setting::AppShowPopupTime).Name},
        {OkFault::StaysOpen, "OK closes the window"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.told);
        g_fault = f.fault;
        EXPECT_THAT(FailuresOf([this] { Run(); }), Contains(HasSubstr(f.told)));
    }
}

// What a client reading a cut-off answer sees after the body: 0 for a connection closed in order,
// the error of the read for one broken off (ECONNRESET).
int EndOfCutOffAnswer(const QString& root, const char* target, QByteArray* received) {
    const QUrl url(root);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(url.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const QByteArray request = QByteArray("GET ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
    int end = 0;
    for (;;) {
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            received->append(buffer, static_cast<qsizetype>(got));
            continue;
        }
        end = got == 0 ? 0 : errno;
        break;
    }
    ::close(fd);
    return end;
}

TEST(TestHelpers, TestWebSiteBreaksACutOffAnswerOffOrClosesItInOrder) {
    QTemporaryDir dir;
    TestWebSite site(dir.path());
    site.CutOff("/reset", "partial body", 5000);
    site.CutOff("/orderly", "partial body", 5000, true);
    for (const auto& [target, end] : {std::pair{"/reset", ECONNRESET}, std::pair{"/orderly", 0}}) {
        SCOPED_TRACE(target);
        QByteArray received;
        EXPECT_EQ(EndOfCutOffAnswer(site.Root(), target, &received), end);
        EXPECT_TRUE(received.contains("Content-Length: 5000")) << received.toStdString();
        EXPECT_TRUE(received.endsWith("\r\n\r\npartial body")) << received.toStdString();
    }
}

} // namespace
