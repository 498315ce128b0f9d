// While the downloads window fetches, the user's input reaches the program (a real key press on the X
// server through xdotool): Esc on the downloads window cancels the fetch and closes the window, the
// steps after the fetch left out.
#include "Downloads.h"
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "TestWebSite.h"
#include "WindowTesting.h"
#include "tConfig.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>
#include <QThread>
#include <atomic>
#include <thread>

namespace {

TEST(DownloadsInput, EscCancelsTheFetchWhileAFileComes) {
    TestWebSite site;
    TestProgramFolder folder;
    folder.OpenDataModule();
    AddDownloadFolders(folder.Path());
    AppConfig.WebUrl = site.Root();
    AppConfig.DownloadKind = 1;
    RecordingMessageBoxes boxes;

    auto* w = new TfrmDownloads();
    w->move(0, 0);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QPointer<TfrmDownloads> alive(w);
    QTest::mouseClick(w->grdFiles->viewport(), Qt::LeftButton, {},
                      w->grdFiles->visualRect(w->grdFiles->model()->index(0, 0)).center());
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
    QTRY_VERIFY_WITH_TIMEOUT(!alive, 10000);
    EXPECT_FALSE(QFile::exists(folder.Path() + "languages/german.lng"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (const QString& request : site.Requests())
        EXPECT_FALSE(request.startsWith("/webservice/counter.php")) << request.toStdString();
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

} // namespace
