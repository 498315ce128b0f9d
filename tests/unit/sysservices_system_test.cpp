// Taskbar height, workstation lock, process priority and the end of the session.
#include "core/services/ProcessPriority.h"
#include "core/services/Taskbar.h"
#include "core/services/WorkstationLock.h"
#include "platform/EndSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(TaskbarTest, NoReservedSpaceStandsInAsThirtyPixels) {
    // The offscreen screen has no panel: its available area is the whole screen.
    EXPECT_FALSE(IsTaskbarAutoHide());
    EXPECT_EQ(GetTaskbarHeight(), 30);
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(LockComputerTest, FalseAndQuickWhenNoWayToLockExists) {
    QTemporaryDir emptyBin;
    ScopedEnv path("PATH", emptyBin.path().toUtf8());
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + emptyBin.filePath("no-bus").toUtf8());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(LockComputer());
    EXPECT_LT(clock.elapsed(), 5000);
}

// In a child process, so this test program keeps its own priority.
TEST(PriorityTest, EveryThreadOfTheProcessIsLowered) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A thread that exists before the call, like the toolkit's own threads at start.
        std::atomic<pid_t> tid{0};
        std::atomic<bool> done{false};
        std::thread worker([&] {
            tid = static_cast<pid_t>(syscall(SYS_gettid));
            while (!done) usleep(1000);
        });
        while (tid == 0) usleep(1000);
        int code = SetIdlePriority() ? 0 : 1;
        errno = 0;
        if (getpriority(PRIO_PROCESS, 0) != 19) code |= 2;
        if (getpriority(PRIO_PROCESS, static_cast<id_t>(tid.load())) != 19) code |= 4;
        std::thread later([&] {
            if (getpriority(PRIO_PROCESS, 0) != 19) code |= 8;
        });
        later.join();
        done = true;
        worker.join();
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: call failed, 2: caller, 4: earlier thread, 8: later thread";
    errno = 0;
    EXPECT_NE(getpriority(PRIO_PROCESS, 0), 19) << "the test runner keeps its priority";
}

std::atomic<int> g_previousHandlerCalls{0};
extern "C" void PreviousHandler(int) {
    ++g_previousHandlerCalls;
}

TEST(EndSessionTest, SignalsReachTheGuiThreadOnceAndTheOldHandlerComesBack) {
    struct sigaction test = {}, saved = {};
    test.sa_handler = PreviousHandler;
    sigemptyset(&test.sa_mask);
    sigaction(SIGHUP, &test, &saved);
    {
        int calls = 0;
        QThread* thread = nullptr;
        platform::EndSessionWatcher watcher([&] {
            ++calls;
            thread = QThread::currentThread();
        });
        // Sent from another thread, as a signal may arrive on any thread of the process.
        std::thread sender([] {
            kill(getpid(), SIGTERM);
            kill(getpid(), SIGHUP);
            kill(getpid(), SIGINT);
        });
        sender.join();
        QElapsedTimer clock;
        clock.start();
        while (calls == 0 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
        EXPECT_EQ(g_previousHandlerCalls, 0);
    }
    kill(getpid(), SIGHUP);
    EXPECT_EQ(g_previousHandlerCalls, 1) << "the handler from before the watcher is back";
    sigaction(SIGHUP, &saved, nullptr);
}

} // namespace
