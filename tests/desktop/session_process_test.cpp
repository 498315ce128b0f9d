// The program as a process under a session: it ends cleanly when the session ends (the signal a
// session manager sends), and it lowers its own priority when the settings ask for it.
#include "ProgramFolder.h"
#include "ProgramProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>

namespace {

int NiceOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -100;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3, nice field 19.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(16).toInt();
}

// The program's start-up ends with watching the monitored folder: a test that waits for that watch
// knows that every earlier step has run.
class StartedProgram {
public:
    explicit StartedProgram(DatabaseRecipe recipe) {
        recipe.Change(Setting::MonitorActive, "T");
        recipe.Change(Setting::MonitorFolder, m_watched.path());
        m_folder = std::make_unique<TestProgramFolder>(recipe);
        InstallProgramInto(m_folder->Path());
        StartProgram(Process, m_folder->Path());
    }
    bool StartUpDone() {
        return WaitForFolderWatch(Process.processId(), m_watched.path()) &&
               Process.state() == QProcess::Running;
    }

private:
    QTemporaryDir m_watched;
    std::unique_ptr<TestProgramFolder> m_folder;

public:
    QProcess Process; // ended (killed if need be) before its folder goes
};

TEST(SessionProcess, TheEndOfTheSessionEndsTheProgramCleanly) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        DatabaseRecipe recipe;
        recipe.Change(Setting::HkUseHotkeys, "T");
        StartedProgram started(recipe);
        QProcess& program = started.Process;
        ASSERT_TRUE(started.StartUpDone());
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit); // handled, not killed by the signal
        EXPECT_EQ(program.exitCode(), 0);
    }
}

// Start-up runs before the program settles in the tray and may stop at a box: the session's end must
// end the program there too, with the box still open, and cleanly.
TEST(SessionProcess, TheEndOfTheSessionEndsTheProgramWhileAStartupBoxIsOpen) {
    struct Case {
        const char* name;
        bool database;              // false: no data.db, so the start-up error box
        std::optional<Setting> key; // a setting that cannot be read, so an error box in the creation handler
        const char* value;
        const char* boxTitle;
        int signal;
    };
    const Case cases[] = {
        {"database error box, SIGTERM", false, std::nullopt, nullptr, "XQB Startup Error", SIGTERM},
        {"database error box, SIGHUP", false, std::nullopt, nullptr, "XQB Startup Error", SIGHUP},
        {"bad setting box, SIGTERM", true, Setting::AppPriority, "x", "Kelbo Wallpaper Vozirid", SIGTERM},
        {"bad setting box, SIGHUP", true, Setting::SchedHours, "12a", "Kelbo Wallpaper Vozirid", SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseRecipe recipe;
        if (c.key) recipe.Change(*c.key, c.value);
        recipe.Change(Setting::HkUseHotkeys, "T");
        TestProgramFolder folder(recipe);
        if (!c.database) QFile::remove(folder.DatabaseFile());
        InstallProgramInto(folder.Path());
        QProcess program;
        StartProgram(program, folder.Path());
        ASSERT_FALSE(WaitForWindow(c.boxTitle).isEmpty()) << "no box";
        ::kill(static_cast<pid_t>(program.processId()), c.signal);
        const bool ended = program.waitForFinished(5000);
        if (!ended) {
            // A lost end: a second one must still be heard.
            ::kill(static_cast<pid_t>(program.processId()), c.signal);
            if (!program.waitForFinished(3000)) program.kill();
            program.waitForFinished();
        }
        EXPECT_TRUE(ended) << "the box kept the program running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit); // handled, not killed by the signal
        EXPECT_EQ(program.exitCode(), 0);
    }
}

TEST(SessionProcess, TheLowPriorityIsTakenAtStart) {
    for (const char* priority : {"0", "1"}) {
        DatabaseRecipe recipe;
        recipe.Change(Setting::AppPriority, priority);
        StartedProgram started(recipe);
        QProcess& program = started.Process;
        ASSERT_TRUE(started.StartUpDone());
        EXPECT_EQ(NiceOf(program.processId()),
                  QByteArray(priority) == "1" ? 19 : NiceOf(QCoreApplication::applicationPid()));
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(10000));
    }
}

} // namespace
