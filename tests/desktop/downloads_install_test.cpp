// The downloads window on a real X server: a language installed from the sample web site is the
// language of the real program at its next start (its tray menu speaks German, and so does the about
// box it opens), and a real Esc cancels a fetch.
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "TestWebSite.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "windows/downloads/Downloads.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <atomic>
#include <sqlcipher/sqlite3.h>
#include <thread>

namespace {

// The folder's data opened with what downloading needs, the site as the program's, and a language
// downloads window on show with its first entry chosen.
TfrmDownloads* OpenLanguageWindow(TestWebSite& site, TestProgramFolder& folder) {
    folder.OpenDataModule();
    AddDownloadFolders(folder.Path());
    AppConfig.WebUrl = site.Root();
    AppConfig.DownloadKind = 1;
    auto* w = new TfrmDownloads();
    w->move(0, 0);
    w->show();
    QTest::mouseClick(w->grdFiles->viewport(), Qt::LeftButton, {},
                      w->grdFiles->visualRect(w->grdFiles->model()->index(0, 0)).center());
    return w;
}

TEST(DownloadsInstall, AnInstalledLanguageIsTheRealProgramsLanguageAtItsNextStart) {
    TestWebSite site;
    TestProgramFolder folder;
    {
        RecordingMessageBoxes boxes;
        auto* w = OpenLanguageWindow(site, folder);
        ASSERT_EQ(w->grdFiles->model()->index(0, 0).data().toString(), "Deutsch");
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
    QStringList before;
    QString why;
    ASSERT_FALSE(OpenTrayMenu(program.processId(), &before, &why).isEmpty()) << why.toStdString();
    // For people to look at: the tray menu as the program shows it.
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(KELBO_BUILD_DIR "/tray-menu-german.png"));
    // The last entry but the exit: the about box, whose caption comes from the same language file.
    Xdotool({"key", "Up", "Up", "Return"});
    EXPECT_FALSE(WaitForWindow(QString::fromUtf8("Über...")).isEmpty()) << "no German about box";
}

// While the window fetches, the user's input reaches the program (a real key press on the X server
// through xdotool): Esc on the window cancels the fetch and closes it, the steps after it left out.
TEST(DownloadsInstall, EscCancelsTheFetchWhileAFileComes) {
    TestWebSite site;
    TestProgramFolder folder;
    RecordingMessageBoxes boxes;
    auto* w = OpenLanguageWindow(site, folder);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QPointer<TfrmDownloads> alive(w);
    // A language file that comes a byte at a time: its fetch would last its whole time limit.
    site.Trickle(QStringLiteral("/files/languages/german.lng"), 50);
    const QString windowId = QString::number(w->winId());

    // The user, on a thread of its own: the GUI thread is inside the fetch.
    std::atomic<bool> asked{false};
    std::thread user([&] {
        QElapsedTimer wait;
        wait.start();
        while (!site.Requests().contains(QStringLiteral("/files/languages/german.lng")) &&
               wait.elapsed() < 20000)
            QThread::msleep(20);
        asked = true;
        Xdotool({"windowfocus", "--sync", windowId});
        Xdotool({"key", "Escape"});
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w->cmdInstall, Qt::LeftButton);
    const qint64 fetchTook = clock.elapsed();
    user.join();
    ASSERT_TRUE(asked);
    EXPECT_LT(fetchTook, 20000) << "cancelled, not ended by the time limit";
    EXPECT_SOON_WITH_TIMEOUT(!alive, 10000);
    EXPECT_FALSE(QFile::exists(folder.Path() + "languages/german.lng"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (const QString& request : site.Requests())
        EXPECT_FALSE(request.startsWith("/webservice/counter.php")) << request.toStdString();
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

// The web list store's rows, counted by a function the test's trigger calls for each: at the
// thousandth, the store names its window and waits until the user has pressed Esc, so that the key
// comes while the store is under way however long the user takes.
struct StoreWatch {
    std::atomic<int> Rows{0};
    std::atomic<bool> Reached{false}, Pressed{false};
    std::atomic<WId> Window{0};
};

void CountStoredRow(sqlite3_context* context, int, sqlite3_value**) {
    auto* watch = static_cast<StoreWatch*>(sqlite3_user_data(context));
    if (++watch->Rows == 1000) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmDownloads*>(window) && window->isVisible()) watch->Window = window->winId();
        watch->Reached = true;
        QElapsedTimer wait;
        wait.start();
        while (!watch->Pressed && wait.elapsed() < 20000) QThread::msleep(1);
    }
    sqlite3_result_null(context);
}

// A real Esc while a long list is stored reaches the window: it closes before the list is complete,
// and the table keeps the list read before.
TEST(DownloadsInstall, EscClosesTheWindowWhileALongListIsStored) {
    TestWebSite site;
    TestProgramFolder folder;
    RecordingMessageBoxes boxes;
    folder.OpenDataModule();
    AddDownloadFolders(folder.Path());
    AppConfig.WebUrl = site.Root();
    AppConfig.DownloadKind = 2;
    delete new TfrmDownloads(); // the sample site's two themes
    ASSERT_EQ(dataMod->tabWebThemes.RecordCount(), 2);
    QByteArray list = "<l>";
    for (int i = 0; i < 100000; ++i) list += "<e><id>1</id><date>20240101</date></e>";
    site.Answer(QStringLiteral("/webservice/themes.php?version=1.6"), list + "</l>");
    StoreWatch watch;
    ASSERT_EQ(sqlite3_create_function(dataMod->cnData.Handle(), "count_stored_row", 0, SQLITE_UTF8, &watch,
                                      CountStoredRow, nullptr, nullptr),
              SQLITE_OK);
    dataMod->cnData.ExecuteDirect(
        QStringLiteral("CREATE TEMP TRIGGER count_stored AFTER INSERT ON web_themes "
                       "BEGIN SELECT count_stored_row(); END"));

    // The user, on a thread of its own: the GUI thread makes the window and stores the list.
    std::thread user([&] {
        QElapsedTimer wait;
        wait.start();
        while (!watch.Reached && wait.elapsed() < 60000) QThread::msleep(1);
        if (watch.Window) {
            Xdotool({"windowfocus", "--sync", QString::number(watch.Window)});
            Xdotool({"key", "Escape"});
        }
        watch.Pressed = true;
    });
    QPointer<TfrmDownloads> w = new TfrmDownloads();
    watch.Pressed = true; // the store's wait ends, whatever the user thread did
    user.join();
    dataMod->cnData.ExecuteDirect(QStringLiteral("DROP TRIGGER count_stored"));
    ASSERT_TRUE(watch.Reached) << "the store did not begin";
    ASSERT_NE(watch.Window, WId{0}) << "no window on show while the list was stored";
    EXPECT_SOON_WITH_TIMEOUT(!w || !w->isVisible(), 10000);
    EXPECT_LT(watch.Rows, 100000) << "the store ran to its end";
    EXPECT_EQ(dataMod->tabWebThemes.RecordCount(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    delete w;
}

} // namespace
