// The real program ends when it is told to while an update check waits for a site that took the
// connection and never answers: by the tray menu's Exit, by the end of the session, and at the end of
// the exit countdown after the change at start, in its window and in the tray. The settings are
// kept: the next start opens the database at once.
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "TestWebSite.h"
#include "Waits.h"

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

const QString kVersionFile = QStringLiteral("/version.xml");

// Ends a process the test started, killing it when it does not end by itself.
struct Stop {
    QProcess& process;
    ~Stop() {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
        process.waitForFinished();
    }
};

// Opens the tray menu and picks the entry that many places above its end (1: Exit, 2: About...).
void PickFromTheEnd(qint64 pid, int fromTheEnd) {
    QString why;
    ASSERT_FALSE(OpenTrayMenu(pid, nullptr, &why).isEmpty()) << why.toStdString();
    QStringList keys{"key"};
    for (int i = 0; i < fromTheEnd; ++i) keys << "Up";
    keys << "Return";
    Xdotool(keys);
}

// The question box: the viewable window with the program's title that is not its tray icon.
QString WaitForQuestionBox(qint64 pid) {
    const QString icon = WaitForPlacedTrayIcon(pid);
    QString box;
    WaitUntil(
        [&] {
            const QStringList titled =
                Xdotool({"search", "--onlyvisible", "--name", "^Kelbo Wallpaper Vozirid$"}).split('\n');
            for (const QString& id : titled)
                if (!id.isEmpty() && id != icon) box = id;
            return !box.isEmpty();
        },
        10000, 50);
    return box;
}

// Clicks the about box's check icon until the check asks the site (the icon row comes in a moment
// after the box opens).
bool StartTheUpdateCheck(const QString& aboutBox, TestWebSite& site) {
    // The icon's centre in the box: the background panel at (17, 80), the icon row at (7, 8) in it,
    // the 16-pixel icon at (2, 1) in the row.
    const QString x = QString::number(17 + 7 + 2 + 8), y = QString::number(80 + 8 + 1 + 8);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        Xdotool({"mousemove", "--window", aboutBox, x, y, "click", "1"});
        if (WaitUntil([&] { return site.Requests().contains(kVersionFile); }, 1000)) return true;
    }
    return false;
}

TEST(ExitProcess, TheProgramEndsAtOnceWhileTheUpdateCheckWaitsForASilentSite) {
    enum How { TrayExit, EndOfSession, Countdown };
    struct Case {
        const char* name;
        How how;
        bool inWindow; // the countdown: in the exit window, else in the tray
    };
    // The countdown ends the program 11 (window) or 12 (tray) seconds after it starts.
    constexpr qint64 kCountdownEndMs = 12000;
    for (const Case c : {Case{"Exit, Yes", TrayExit, false}, Case{"end of the session", EndOfSession, false},
                         Case{"the exit window's countdown", Countdown, true},
                         Case{"the tray's countdown", Countdown, false}}) {
        SCOPED_TRACE(c.name);
        TestWebSite site;
        site.Silent(kVersionFile);
        DatabaseRecipe recipe;
        if (c.how == Countdown) {
            recipe.Change(Setting::AppChangeAtStart, "T");
            recipe.Change(Setting::AppExitAfterChange, "T");
            recipe.Change(Setting::AppExitPopupConfirm, c.inWindow ? "T" : "F");
        }
        TestProgramFolder folder(recipe);
        InstallProgramInto(folder.Path());
        const QStringList environment{"KELBO_WEB_URL=" + site.Root()};
        QProcess program;
        const Stop stop{program};
        QElapsedTimer clock;
        clock.start();
        StartProgram(program, folder.Path(), environment);
        const qint64 pid = program.processId();

        PickFromTheEnd(pid, 2);
        const QString about = WaitForWindow(QStringLiteral("About..."));
        ASSERT_FALSE(about.isEmpty()) << "no about box";
        ASSERT_TRUE(StartTheUpdateCheck(about, site)) << "the check did not ask the site";

        qint64 allowedMs = 5000;
        if (c.how == TrayExit) {
            PickFromTheEnd(pid, 1);
            const QString box = WaitForQuestionBox(pid);
            ASSERT_FALSE(box.isEmpty()) << "no question box";
            Xdotool({"windowfocus", "--sync", box});
            clock.restart();
            Xdotool({"key", "Return"}); // Yes
        } else if (c.how == EndOfSession) {
            clock.restart();
            ::kill(static_cast<pid_t>(pid), SIGTERM);
        } else {
            // The check waits from before the countdown's end, which the clock counts from the start.
            ASSERT_EQ(program.state(), QProcess::Running) << "ended before the check asked the site";
            allowedMs = std::max<qint64>(kCountdownEndMs - clock.elapsed(), 0) + 5000;
        }
        const bool ended = program.waitForFinished(static_cast<int>(allowedMs));
        EXPECT_TRUE(ended) << "still running " << clock.elapsed() << " ms later";
        if (!ended) continue;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);

        // The database was let go: a new start opens it.
        QProcess next;
        const Stop stopNext{next};
        StartProgram(next, folder.Path(), environment);
        EXPECT_TRUE(WaitForDatabaseLock(next.processId(), folder.DatabaseFile()));
        EXPECT_TRUE(WaitForWindow(QStringLiteral("XQB Startup Error"), 500).isEmpty());
    }
}

} // namespace
