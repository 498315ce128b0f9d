// The program in a Spanish session: the toolkit's own texts follow the system's locale, so the exit
// question's buttons are "Sí" and "No" (its question stays in the program's chosen language). The
// box answers the letters of its buttons' captions: "s" is Sí, and "y" of an English "Yes" is nothing.
#include "ProgramFolder.h"
#include "ProgramProcess.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(FrameworkLanguage, TheExitQuestionSaysSiInASpanishSession) {
    DatabaseRecipe recipe;
    for (const auto& [key, value] :
         {std::pair{Setting::AppExitConfirm, "T"}, std::pair{Setting::AppSplash, "F"},
          std::pair{Setting::SchedActive, "F"}, std::pair{Setting::AppChangeAtStart, "F"},
          std::pair{Setting::HkUseHotkeys, "F"}, std::pair{Setting::MonitorActive, "F"}})
        recipe.Change(key, value);
    TestProgramFolder folder(recipe);
    InstallProgramInto(folder.Path());
    QProcess program;
    struct Stop {
        QProcess& process;
        ~Stop() {
            if (process.state() == QProcess::NotRunning) return;
            process.kill();
            process.waitForFinished();
        }
    } stop{program};
    // The locale as a Spanish session sets it; no other setting speaks for another language.
    StartProgram(program, folder.Path(), {"LANG=es_ES.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE="});

    QStringList before;
    QString why;
    ASSERT_FALSE(OpenTrayMenu(program.processId(), &before, &why).isEmpty()) << why.toStdString();
    Xdotool({"key", "Up", "Return"}); // the last entry: Exit
    const QString box = WaitForNewWindow(program.processId(), before);
    ASSERT_FALSE(box.isEmpty()) << "no exit question";
    Xdotool({"windowfocus", "--sync", box});

    Xdotool({"key", "y"});
    EXPECT_FALSE(program.waitForFinished(1500)) << "the box answered an English \"Yes\"";
    Xdotool({"key", "s"});
    ASSERT_TRUE(program.waitForFinished(10000)) << "the box has no \"Sí\"";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
