// A language installed through the downloads window from the sample web site is the language of the
// real program at its next start: its tray menu speaks German, and so does the about box it opens.
#include "Downloads.h"
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "TestWebSite.h"
#include "WindowTesting.h"
#include "tConfig.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

namespace {

TEST(DownloadsInstall, AnInstalledLanguageIsTheRealProgramsLanguageAtItsNextStart) {
    TestWebSite site;
    TestProgramFolder folder;
    folder.OpenDataModule();
    AddDownloadFolders(folder.Path());
    AppConfig.WebUrl = site.Root();
    AppConfig.DownloadKind = 1;
    {
        RecordingMessageBoxes boxes;
        auto* w = new TfrmDownloads();
        w->show();
        ASSERT_EQ(w->grdFiles->model()->index(0, 0).data().toString(), "Deutsch");
        QTest::mouseClick(w->grdFiles->viewport(), Qt::LeftButton, {},
                          w->grdFiles->visualRect(w->grdFiles->model()->index(0, 0)).center());
        QTest::mouseClick(w->cmdInstall, Qt::LeftButton);
        ASSERT_EQ(w->mLogErrors->toPlainText(), "Language file was installed successfully.");
        w->close();
        EXPECT_TRUE(boxes.Boxes.isEmpty());
    }
    // The program opens the database for itself alone.
    folder.CloseDataModule();

    InstallProgramInto(folder.Path());
    QProcess program;
    struct Stop {
        QProcess& process;
        ~Stop() {
            process.terminate();
            if (!process.waitForFinished(10000)) process.kill();
            process.waitForFinished();
        }
    } stop{program};
    StartProgram(program, folder.Path(), {"KELBO_WEB_URL=" + site.Root()});
    QRect icon;
    ASSERT_FALSE(WaitForPlacedTrayIcon(program.processId(), &icon).isEmpty()) << "no tray icon";
    const QStringList before = VisibleWindows(program.processId());
    Xdotool({"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y())});
    Xdotool({"click", "3"});
    ASSERT_FALSE(WaitForNewWindow(program.processId(), before).isEmpty()) << "no tray menu";
    // For people to look at: the tray menu as the program shows it.
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(KELBO_DIST_DIR "/../tray-menu-german.png"));
    // The last entry but the exit: the about box, whose caption comes from the same language file.
    Xdotool({"key", "Up", "Up", "Return"});
    EXPECT_FALSE(WaitForWindow(QString::fromUtf8("Über...")).isEmpty()) << "no German about box";
}

} // namespace
