// The folder monitoring window on a real database and the program's real folder monitor: what it
// shows and stores, the refusal without a folder, the folder chooser, and OK moving the watch from one
// folder to another.
#include "SearchTestFiles.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/search/FolderMonitor.h"
#include "tray/Schedule.h"
#include "windows/settings/MonitorFolders.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class FoldersMonitorWindow : public WindowTest {
protected:
    QString Watched() const {
        return QDir::cleanPath(
            QFile::decodeName(frmMain->FolderMonitor->objShellVozirid.Directory().c_str()));
    }
    // Every row of the list as folder + filename.
    static QStringList Rows() {
        QStringList rows;
        dataMod->qryQuery.SetSQL(QStringLiteral("select folder || filename as path from files order by id"));
        dataMod->qryQuery.Open();
        for (; !dataMod->qryQuery.Eof(); dataMod->qryQuery.Next())
            rows << dataMod->qryQuery.FieldByName(QStringLiteral("path")).toString();
        dataMod->qryQuery.Close();
        return rows;
    }
    // Waits until no pass has been due or running for ten ticks of the monitor's timer: late reports
    // of earlier changes have arrived and been dealt with. False when it never settles.
    static bool WaitUntilQuiet(TFolderMonitor& monitor) {
        const int quietMs = 10 * monitor.tmrFolderMon.interval();
        QElapsedTimer quiet;
        quiet.start();
        return WaitUntil(
            [&] {
                if (monitor.tmrFolderMon.isActive() || monitor.objFindMonitor.Busy()) quiet.restart();
                return quiet.elapsed() >= quietMs;
            },
            10000);
    }
    // True when, within the time of a few ticks of the monitor's timer, a change was reported (a pass
    // became due or ran) or the list changed. A report switches the timer on as soon as it arrives.
    static bool StirsWithinFewTicks(TFolderMonitor& monitor) {
        const qsizetype rows = Rows().size();
        return WaitUntil(
            [&] {
                return monitor.tmrFolderMon.isActive() || monitor.objFindMonitor.Busy() ||
                       Rows().size() != rows;
            },
            4 * monitor.tmrFolderMon.interval());
    }
};

TEST_F(FoldersMonitorWindow, StoredValuesShownStoredAgainAndWatched) {
    QTemporaryDir disk;
    const QString pictures = disk.path() + QStringLiteral("/Pictures");
    const QString odd = disk.path() + QStringLiteral("/Fotos \"año\" d'été");
    QDir().mkpath(pictures);
    QDir().mkpath(odd);
    TestMainForm form;
    const struct {
        const char* what;
        const char* active;
        QString folder;
    } cases[] = {
        {"on", "T", pictures},
        {"off keeps the folder", "F", pictures},
        {"off without a folder", "F", QString()},
        {"quotes and letters beyond ASCII", "T", odd},
        {"a folder that does not exist", "T", disk.path() + QStringLiteral("/gone")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store(Setting::MonitorActive, c.active);
        Store(Setting::MonitorFolder, c.folder);
        auto* w = new TfrmFoldersMonitor();
        const QPointer<QWidget> alive(w);
        w->show();
        const bool on = QString(c.active) == "T";
        EXPECT_EQ(w->chkMonitor->isChecked(), on);
        EXPECT_EQ(w->txtFolder->text(), c.folder);
        EXPECT_EQ(w->pnlFolder->isEnabled(), on);
        EXPECT_EQ(w->cmdSelectFolder->isEnabled(), on);
        // Stored values differ from the record's until OK sets the record itself.
        AppConfig.MonitorFolder = QStringLiteral("/elsewhere");
        AppConfig.MonitorActive = !on;
        Click(w->cmdOk);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull()) << "OK closes the window";
        EXPECT_TRUE(boxes.Boxes.isEmpty());
        EXPECT_EQ(Stored(Setting::MonitorActive), c.active);
        EXPECT_EQ(Stored(Setting::MonitorFolder), c.folder);
        EXPECT_EQ(AppConfig.MonitorActive, on);
        EXPECT_EQ(AppConfig.MonitorFolder, c.folder);
        EXPECT_EQ(form->FolderMonitor->objShellVozirid.Enabled(), on);
        if (!c.folder.isEmpty()) {
            EXPECT_EQ(Watched(), c.folder);
        }
    }
}

// Each control moved away from its stored value by the user: OK stores that control's key, and only it.
TEST_F(FoldersMonitorWindow, OkStoresEachControlsChange) {
    QTemporaryDir disk;
    TestMainForm form;
    Store(Setting::MonitorActive, "T");
    Store(Setting::MonitorFolder, disk.path() + "/old");
    using W = TfrmFoldersMonitor;
    ExpectOkStoresEachChange<W>({
        {Setting::MonitorActive, "F", [](W* w) { Click(w->chkMonitor); }},
        {Setting::MonitorFolder, disk.path() + "/new",
         [&](W* w) {
             prompts.FolderAnswers << disk.path() + "/new";
             Click(w->cmdSelectFolder);
         }},
    });
    EXPECT_TRUE(boxes.Boxes.isEmpty());
}

TEST_F(FoldersMonitorWindow, CancelEscAndCloseStoreNothing) {
    QTemporaryDir disk;
    TestMainForm form;
    Store(Setting::MonitorActive, "T");
    Store(Setting::MonitorFolder, disk.path());
    form->FolderMonitor->PointAt(disk.path(), true);
    for (const char* closing : kClosingsWithoutOk) {
        SCOPED_TRACE(closing);
        auto* w = new TfrmFoldersMonitor();
        const QPointer<QWidget> alive(w);
        w->show();
        prompts.FolderAnswers << disk.path() + "/other";
        Click(w->cmdSelectFolder);
        Click(w->chkMonitor);
        CloseWithoutOk(w, closing);
        FreeClosedWindows();
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(Stored(Setting::MonitorActive), "T");
        EXPECT_EQ(Stored(Setting::MonitorFolder), disk.path());
        EXPECT_TRUE(AppConfig.MonitorActive);
        EXPECT_EQ(AppConfig.MonitorFolder, disk.path());
        EXPECT_TRUE(form->FolderMonitor->objShellVozirid.Enabled());
        EXPECT_EQ(Watched(), QDir::cleanPath(disk.path()));
    }
}

TEST_F(FoldersMonitorWindow, MonitoringWithoutAFolderIsRefused) {
    Store(Setting::MonitorActive, "F");
    Store(Setting::MonitorFolder, "");
    auto* w = new TfrmFoldersMonitor();
    w->show();
    Click(w->chkMonitor);
    Click(w->cmdOk);
    FreeClosedWindows();
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_EQ(boxes.Boxes[0].Caption, "Information"); // the toolkit's own notice
    EXPECT_EQ(boxes.Boxes[0].Text, "You must select a folder to continue");
    EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Information);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Stored(Setting::MonitorActive), "F");
    EXPECT_FALSE(AppConfig.MonitorActive);
}

TEST_F(FoldersMonitorWindow, ChosenFolderShownAndStoredOnlyByOk) {
    Store(Setting::MonitorActive, "T");
    Store(Setting::MonitorFolder, "/pictures/old");
    auto* w = new TfrmFoldersMonitor();
    w->show();
    Click(w->cmdSelectFolder); // cancelled
    EXPECT_EQ(w->txtFolder->text(), "/pictures/old");
    prompts.FolderAnswers << "/pictures/new";
    Click(w->cmdSelectFolder);
    EXPECT_EQ(w->txtFolder->text(), "/pictures/new");
    Click(w->cmdCancel);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::MonitorFolder), "/pictures/old");
    EXPECT_EQ(AppConfig.MonitorFolder, "/pictures/old");

    TBrowseForFolderDialog dialog;
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Path(), "");
    prompts.FolderAnswers << "/pictures/chosen";
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Path(), "/pictures/chosen");
}

// After OK only the new folder is watched: a picture that appears in the old one changes nothing, one
// that appears in the new one reaches the list. Pressing OK again with the same folder keeps it so.
TEST_F(FoldersMonitorWindow, OkMovesTheWatch) {
    QTemporaryDir disk;
    const QString oldFolder = disk.path() + QStringLiteral("/old/");
    const QString newFolder = disk.path() + QStringLiteral("/new/");
    QDir().mkpath(oldFolder);
    QDir().mkpath(newFolder);
    Store(Setting::MonitorActive, "T");
    Store(Setting::MonitorFolder, oldFolder.chopped(1));
    TestMainForm form;
    form->FolderMonitor->tmrFolderMon.setInterval(50);

    // The old folder is watched to begin with.
    MakeTestTree(oldFolder, {"before.jpg"});
    ASSERT_TRUE(QTest::qWaitFor([] { return !Rows().isEmpty(); }, 10000));
    ASSERT_EQ(Rows(), QStringList{oldFolder + "before.jpg"});

    for (int press = 0; press < 2; ++press) {
        auto* w = new TfrmFoldersMonitor();
        w->show();
        prompts.FolderAnswers << newFolder.chopped(1);
        Click(w->cmdSelectFolder);
        Click(w->cmdOk);
        FreeClosedWindows();
    }
    EXPECT_EQ(Stored(Setting::MonitorFolder), newFolder.chopped(1));
    ASSERT_TRUE(WaitUntilQuiet(*form->FolderMonitor));

    MakeTestTree(oldFolder, {"after.jpg"});
    EXPECT_FALSE(StirsWithinFewTicks(*form->FolderMonitor));
    EXPECT_EQ(Rows(), QStringList{oldFolder + "before.jpg"});

    MakeTestTree(newFolder, {"sub/new.png"});
    ASSERT_TRUE(QTest::qWaitFor([] { return Rows().size() == 2; }, 10000));
    EXPECT_EQ(Rows(), QStringList({oldFolder + "before.jpg", newFolder + "sub/new.png"}));

    // Switched off, the new folder is not watched either (once the passes under way are done).
    ASSERT_TRUE(WaitUntilQuiet(*form->FolderMonitor));
    auto* w = new TfrmFoldersMonitor();
    w->show();
    Click(w->chkMonitor);
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::MonitorFolder), newFolder.chopped(1));
    MakeTestTree(newFolder, {"late.jpg"});
    EXPECT_FALSE(StirsWithinFewTicks(*form->FolderMonitor));
    EXPECT_EQ(Rows().size(), 2);
}

} // namespace
