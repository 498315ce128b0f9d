// What every test program stands on: a runtime folder of its own, whatever the session it runs in
// names, so its tray form never meets the copy of the program the developer runs (or another test
// program) through the one-copy guard; and a form that the guard stops fails its test with the
// reason instead of crashing it.
#include "WindowTesting.h"
#include "core/data/tConfig.h"
#include "platform/SingleInstance.h"
#include "tray/Schedule.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <stdexcept>

namespace {

class TestEnvironment : public WindowTest {};

constexpr char kSessionRuntime[] = "KELBO_TEST_SESSION_RUNTIME";

// The one-copy guard of the program, held as a running copy holds it in the given runtime folder.
std::unique_ptr<platform::SingleInstance> HoldGuardIn(const QString& runtime) {
    const QByteArray own = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    auto guard = std::make_unique<platform::SingleInstance>(AppConfig.AppTitle.toStdString());
    qputenv("XDG_RUNTIME_DIR", own);
    return guard;
}

// Run only by the case below, as a program started in a session whose runtime folder a running
// copy's guard holds.
TEST_F(TestEnvironment, DISABLED_MakesTheTrayFormBesideARunningCopy) {
    EXPECT_NE(qgetenv("XDG_RUNTIME_DIR"), qgetenv(kSessionRuntime));
    TestMainForm form;
    EXPECT_NE(form->objTray, nullptr);
}

TEST_F(TestEnvironment, ATestProgramMakesItsTrayFormWhileTheSessionsCopyRuns) {
    QTemporaryDir session;
    ASSERT_TRUE(QFile::setPermissions(session.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner));
    const auto running = HoldGuardIn(session.path());
    ASSERT_FALSE(running->AnotherInstanceRunning());
    int calledForward = 0;
    running->SetActivateHandler([&] { ++calledForward; });

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", session.path());
    env.insert(kSessionRuntime, session.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_also_run_disabled_tests",
                   "--gtest_filter=TestEnvironment.DISABLED_MakesTheTrayFormBesideARunningCopy"});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // A call to come forward would be waiting by now.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(calledForward, 0) << "the running copy was called forward";
}

TEST_F(TestEnvironment, AFormTheGuardStopsFailsItsTestWithTheReason) {
    const auto running = HoldGuardIn(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    try {
        TestMainForm form;
        ADD_FAILURE() << "the form started beside a running copy";
    } catch (const std::runtime_error& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("another copy holds the one-copy guard"));
    }
    EXPECT_EQ(frmMain, nullptr);
}

} // namespace
