// The program started as a real process: the start-up error box when data.db cannot be opened, and
// one running copy per user.
#include "ProgramFolder.h"
#include "ProgramProcess.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// Closes the start-up error box the way a user would, with the Enter key.
void AnswerStartupError() {
    const QString box = WaitForWindow("XQB Startup Error");
    ASSERT_FALSE(box.isEmpty()) << "no start-up error box";
    Xdotool({"windowfocus", "--sync", box});
    Xdotool({"key", "--clearmodifiers", "Return"});
}

TEST(StartupProcess, AMissingDatabaseShowsTheErrorBoxCreatesNothingAndEnds) {
    QTemporaryDir dir;
    InstallProgramInto(dir.path());
    QProcess program;
    StartProgram(program, dir.path());
    AnswerStartupError();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"kelbo-wallpaper"});
}

TEST(StartupProcess, OnlyOneCopyRuns) {
    TestProgramFolder first;
    InstallProgramInto(first.Path());
    QProcess running;
    StartProgram(running, first.Path());
    // The running copy holds its database once it has opened it.
    ASSERT_TRUE(WaitForDatabaseLock(running.processId(), first.DatabaseFile()))
        << "the first copy did not start";

    // A second copy in the same folder: the start-up error first, then it ends.
    QProcess sameFolder;
    StartProgram(sameFolder, first.Path());
    AnswerStartupError();
    EXPECT_TRUE(sameFolder.waitForFinished(10000));

    // A second copy in another folder with its own database ends at once, before doing any work:
    // its settings say "change at start", which would write the wallpaper bitmap. The running copy
    // answers later copies once its main form (with its icon) is made.
    ASSERT_TRUE(WaitForTrayIcon(running.processId()));
    DatabaseRecipe changeAtStart;
    changeAtStart.Change(Setting::AppChangeAtStart, "T");
    TestProgramFolder second(changeAtStart);
    InstallProgramInto(second.Path());
    QProcess otherFolder;
    StartProgram(otherFolder, second.Path());
    EXPECT_TRUE(otherFolder.waitForFinished(10000));
    EXPECT_FALSE(QFile::exists(second.Path() + "xqb_wallpaper.bmp"));

    EXPECT_EQ(running.state(), QProcess::Running);
    running.terminate();
    EXPECT_TRUE(running.waitForFinished(10000));
}

TEST(StartupProcess, WithoutADisplayItSaysSoAndStops) {
    TestProgramFolder folder;
    InstallProgramInto(folder.Path());
    for (const QString& display : {QString("DISPLAY="), QString("DISPLAY=:99")}) {
        SCOPED_TRACE(display.toStdString());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", display.mid(8));
        program.setProcessEnvironment(env);
        program.start(folder.Path() + "kelbo-wallpaper", {});
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_TRUE(program.readAllStandardError().contains("needs a desktop session"));
    }
}

} // namespace
