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
#include <QThread>

namespace {

// The program's icon in the tray: its window of the program's class that the tray host holds.
QRect TrayIcon() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString ids = Xdotool({"search", "--classname", "kelbo-wallpaper"});
        for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
            const QString geometry = Xdotool({"getwindowgeometry", "--shell", id});
            QMap<QString, int> values;
            for (const QString& line : geometry.split('\n'))
                values.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
            const QRect rect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
            if (rect.width() > 8 && rect.height() > 8 && rect.width() < 64) return rect;
        }
        QThread::msleep(100);
    }
    return {};
}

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
    const QRect icon = TrayIcon();
    ASSERT_FALSE(icon.isEmpty()) << "no tray icon";
    QThread::msleep(500);
    Xdotool({"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y())});
    Xdotool({"click", "3"});
    QThread::msleep(700);
    // For people to look at: the tray menu as the program shows it.
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(KELBO_DIST_DIR "/../tray-menu-german.png"));
    // The last entry but the exit: the about box, whose caption comes from the same language file.
    Xdotool({"key", "Up", "Up", "Return"});
    EXPECT_FALSE(WaitForWindow(QString::fromUtf8("Über...")).isEmpty()) << "no German about box";
}

} // namespace
