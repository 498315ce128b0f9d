// The folder monitor's passes on a real folder tree and a real encrypted database: the first-pass
// rule, additions and removals, rows of sibling folders, hidden files, duplicates, the order of new
// rows, failed inserts, unreadable folders and the summary balloon.
#include "MakeDatabase.h"
#include "ProgramFolder.h"
#include "SearchTestFiles.h"
#include "core/Messages.h"
#include "core/Seams.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/search/FolderMonitor.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {

struct BalloonRecorder : IBalloonSink {
    void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon, int) override {
        titles << title;
        texts << text;
        EXPECT_EQ(icon, BalloonIcon::Info);
    }
    QStringList titles;
    QStringList texts;
};

class MonitorPass : public ::testing::Test {
protected:
    void SetUp() override {
        folder.OpenDataModule(false);
        SetBalloonSink(&balloons);
        root = folder.Path() + QStringLiteral("disk");
        QDir().mkpath(root);
    }
    void TearDown() override {
        SetBalloonSink(nullptr);
        folder.CloseDataModule();
        AppConfig.MonitorFolder.clear();
    }

    void AddRow(const QString& folder, const QString& name) {
        dataMod->qryQuery.SetSQL(QStringLiteral("insert into files (folder, filename) values (?, ?)"),
                                 {folder, name});
        dataMod->qryQuery.ExecSQL();
    }
    // Every row as folder + filename, in id order.
    QStringList Rows() {
        QStringList rows;
        dataMod->qryQuery.SetSQL(QStringLiteral("select folder || filename as path from files order by id"));
        dataMod->qryQuery.Open();
        for (; !dataMod->qryQuery.Eof(); dataMod->qryQuery.Next())
            rows << dataMod->qryQuery.FieldByName(QStringLiteral("path")).toString();
        return rows;
    }
    // One timer tick and the end of the listing it starts.
    static void Pass(TFolderMonitor& monitor) {
        monitor.tmrFolderMonTimer();
        EXPECT_TRUE(monitor.objFindMonitor.Busy());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.objFindMonitor.Busy(); }, 10000));
    }
    static void PrimedPass(TFolderMonitor& monitor) {
        Pass(monitor);
        ASSERT_FALSE(monitor.FirstPass());
        Pass(monitor);
    }

    TestProgramFolder folder;
    QString root;
    BalloonRecorder balloons;
};

TEST_F(MonitorPass, FirstListingOnlyPrimesThenEveryListingSynchronizes) {
    const QString w = root + QStringLiteral("/Pictures/");
    MakeTestTree(w, {"new.jpg", "sub/deep.png"});
    AddRow(w, QStringLiteral("old.jpg"));
    AddRow(w + QStringLiteral("sub/"), QStringLiteral("deep.png"));
    AppConfig.MonitorFolder = root + QStringLiteral("/Pictures"); // without its final separator

    TFolderMonitor monitor;
    monitor.objShellVoziridChange();
    ASSERT_TRUE(monitor.tmrFolderMon.isActive());
    EXPECT_EQ(monitor.tmrFolderMon.interval(), 5000);
    Pass(monitor);
    EXPECT_EQ(Rows(), (QStringList{w + "old.jpg", w + "sub/deep.png"}));
    EXPECT_TRUE(monitor.tmrFolderMon.isActive()); // the next tick scans again
    EXPECT_TRUE(balloons.texts.isEmpty());

    Pass(monitor);
    EXPECT_EQ(Rows(), (QStringList{w + "sub/deep.png", w + "new.jpg"}));
    EXPECT_EQ(balloons.titles, QStringList{AppConfig.AppTitle});
    EXPECT_EQ(balloons.texts, QStringList{QStringLiteral("1 Wallpapers where added to the list.\r"
                                                         "1 Wallpapers where removed from the list.")});
    EXPECT_FALSE(monitor.tmrFolderMon.isActive());
    dataMod->tabFiles.Last();
    EXPECT_EQ(dataMod->tabFiles.FieldAsString(QStringLiteral("folder")), w); // the grid sees the new row

    QFile::remove(w + QStringLiteral("sub/deep.png"));
    monitor.objShellVoziridChange();
    Pass(monitor);
    EXPECT_EQ(Rows(), QStringList{w + "new.jpg"});
    EXPECT_EQ(balloons.texts.last(), QStringLiteral("1 Wallpapers where removed from the list."));
}

TEST_F(MonitorPass, RowsOfSiblingFoldersAreNeverTouched) {
    struct Case {
        const char* watched;
        QStringList siblings;
    };
    const Case cases[] = {
        {"Pics", {"Pictures", "Pics2", "pics"}},
        {"a_b%", {"aXbY", "a_b%c", "a_b%Z", "a\\b%"}},
        {"My 'Pics'; \"ü\" <1>", {"My 'Pics'; \"ü\" <1>2", "My 'Pics'"}},
    };
    for (const Case& c : cases) {
        const QString w = root + QLatin1Char('/') + QString::fromUtf8(c.watched) + QLatin1Char('/');
        MakeTestTree(w, {"x.jpg", "2009/y.png"});
        AddRow(w, QStringLiteral("gone.jpg"));
        QStringList siblingRows;
        for (const QString& sibling : c.siblings) {
            const QString folder = root + QLatin1Char('/') + sibling + QLatin1Char('/');
            AddRow(folder, QStringLiteral("missing.jpg"));
            AddRow(folder + QStringLiteral("sub/"), QStringLiteral("missing.jpg"));
            siblingRows << folder + "missing.jpg" << folder + "sub/missing.jpg";
        }
        AppConfig.MonitorFolder = w;
        TFolderMonitor monitor;
        PrimedPass(monitor);
        EXPECT_EQ(Rows(), siblingRows + (QStringList{w + "2009/y.png", w + "x.jpg"})) << c.watched;
        dataMod->cnData.ExecuteDirect(QStringLiteral("delete from files"));
    }
}

TEST_F(MonitorPass, HiddenFilesDuplicatesAndTheOrderOfNewRows) {
    const QString w = root + QStringLiteral("/w/");
    MakeTestTree(w,
                 {".secret.jpg", "keep.jpg", "b.jpg", "A.jpg", "C.JPG", "notes.txt", "d.jpeg", ".h/e.jpg"});
    AddRow(w, QStringLiteral(".secret.jpg"));
    AddRow(w, QStringLiteral("keep.jpg"));
    AddRow(w, QStringLiteral("keep.jpg"));
    AppConfig.MonitorFolder = w;
    TFolderMonitor monitor;
    PrimedPass(monitor);
    EXPECT_EQ(Rows(), (QStringList{w + "keep.jpg", w + "keep.jpg", w + "A.jpg", w + "b.jpg", w + "C.JPG",
                                   w + "d.jpeg"}));
    EXPECT_EQ(balloons.texts, QStringList{QStringLiteral("4 Wallpapers where added to the list.\r"
                                                         "1 Wallpapers where removed from the list.")});

    // A pass that changes nothing shows nothing and ends the waiting.
    monitor.objShellVoziridChange();
    Pass(monitor);
    EXPECT_EQ(balloons.texts.size(), 1);
    EXPECT_FALSE(monitor.tmrFolderMon.isActive());
}

TEST_F(MonitorPass, FailedInsertsAreCountedAndThePassGoesOn) {
    const QString w = root + QStringLiteral("/w/");
    MakeTestTree(w, {"bad.jpg", "good.jpg"});
    dataMod->cnData.ExecuteDirect(
        QStringLiteral("create trigger refuse before insert on files "
                       "when new.filename = 'bad.jpg' begin select raise(abort, 'no'); end"));
    AppConfig.MonitorFolder = w;
    TFolderMonitor monitor;
    PrimedPass(monitor);
    EXPECT_EQ(Rows(), QStringList{w + "good.jpg"});
    EXPECT_EQ(balloons.texts,
              QStringList{QStringLiteral("1 Wallpapers where added to the list.\r"
                                         "1 Errors where found while trying to add to the list.")});
}

// Pictures whose names are not valid text are never stored (a stored path must name its file, and two
// such names would read as one): the pass leaves them out and counts them as errors; a row an earlier
// version stored for them names nothing and goes.
TEST_F(MonitorPass, NamesThatAreNotTextAreLeftOutAndCountedAsErrors) {
    const QString w = root + QStringLiteral("/w/");
    WriteRawTestFile(w, "bad\xff.jpg");
    WriteRawTestFile(w, "bad\xfe.jpg");
    WriteRawTestFile(w, "dir\xff/inside.jpg");
    WriteRawTestFile(w, "good.jpg");
    AddRow(w, QStringLiteral("bad\ufffd.jpg"));
    AppConfig.MonitorFolder = w;
    TFolderMonitor monitor;
    PrimedPass(monitor);
    EXPECT_EQ(Rows(), QStringList{w + "good.jpg"});
    EXPECT_EQ(balloons.texts,
              QStringList{QStringLiteral("1 Wallpapers where added to the list.\r"
                                         "1 Wallpapers where removed from the list.\r"
                                         "3 Errors where found while trying to add to the list.")});
}

TEST_F(MonitorPass, NothingIsDeletedWhereTheTreeCouldNotBeRead) {
    const QString w = root + QStringLiteral("/w/");
    AddRow(w, QStringLiteral("a.jpg"));
    AddRow(w + QStringLiteral("sub/"), QStringLiteral("b.jpg"));
    AppConfig.MonitorFolder = w; // the folder does not exist (unmounted, deleted)
    TFolderMonitor monitor;
    monitor.objShellVoziridChange();
    PrimedPass(monitor);
    EXPECT_EQ(Rows(), (QStringList{w + "a.jpg", w + "sub/b.jpg"}));
    EXPECT_TRUE(balloons.texts.isEmpty());
    EXPECT_FALSE(monitor.tmrFolderMon.isActive());

    // A part of the tree that could not be read keeps its rows; the rest is synchronised.
    const TSyncCounts counts =
        TFolderMonitor::SynchronizeList(*dataMod, w, QStringList{}, QStringList{w + QStringLiteral("sub/")});
    EXPECT_EQ(counts.Removed, 1);
    EXPECT_EQ(Rows(), QStringList{w + "sub/b.jpg"});
}

// A watched folder missing when watching began, then deleted and made again (a card taken out and put
// back): each coming is noticed and the pass after it brings the list in step; while the folder is
// away nothing is deleted. Pointed again at the same folder, what changed unseen is caught up.
TEST_F(MonitorPass, TheWatchedFolderIsFollowedThroughItsAbsence) {
    const QString w = root + QStringLiteral("/card/DCIM/");
    AddRow(w, QStringLiteral("kept.jpg"));
    AddRow(w, QStringLiteral("gone.jpg"));
    AppConfig.MonitorFolder = w;
    TFolderMonitor monitor;
    monitor.PointAt(w, true);
    // Waits until the batch of changes an action made has arrived; true when it started the timer.
    const auto noticed = [&] {
        QTest::qWait(200);
        return QTest::qWaitFor([&] { return monitor.tmrFolderMon.isActive(); }, 3000);
    };

    MakeTestTree(w, {"kept.jpg", "new.jpg"});
    ASSERT_TRUE(noticed()) << "made after watching began";
    PrimedPass(monitor);
    EXPECT_EQ(Rows(), (QStringList{w + "kept.jpg", w + "new.jpg"}));

    QDir(root + QStringLiteral("/card")).removeRecursively();
    ASSERT_TRUE(noticed()) << "taken away";
    Pass(monitor);
    EXPECT_EQ(Rows(), (QStringList{w + "kept.jpg", w + "new.jpg"})) << "nothing deleted while it is away";
    EXPECT_FALSE(monitor.tmrFolderMon.isActive());

    MakeTestTree(w, {"kept.jpg", "other.png"});
    ASSERT_TRUE(noticed()) << "made again";
    Pass(monitor);
    EXPECT_EQ(Rows(), (QStringList{w + "kept.jpg", w + "other.png"}));

    monitor.PointAt(w, false);
    QFile::remove(w + QStringLiteral("other.png"));
    monitor.PointAt(w, true);
    ASSERT_TRUE(noticed()) << "pointed again";
    Pass(monitor);
    EXPECT_EQ(Rows(), QStringList{w + "kept.jpg"});
}

TEST_F(MonitorPass, TicksDuringALongListingLeaveTheListItFillsWhole) {
    const QString w = root + QStringLiteral("/w/");
    const QStringList names{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
    QStringList rows;
    for (const QString& name : names) {
        WriteTestFile(w, name);
        AddRow(w, name);
        rows << w + name;
    }
    AppConfig.MonitorFolder = w;
    TFolderMonitor monitor;
    Pass(monitor); // the first listing only primes

    // The listing stops after its third picture until the ticks are done: a slow disk.
    const auto collect = monitor.objFindMonitor.OnFileMatch;
    std::atomic<int> seen{0};
    QSemaphore go;
    monitor.objFindMonitor.OnFileMatch = [&](TFindFile* sender, const TFileDetails& file) {
        collect(sender, file);
        if (++seen == 3) go.acquire();
    };
    monitor.objShellVoziridChange();
    monitor.tmrFolderMonTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen == 3; }, 10000));
    for (int tick = 0; tick < 3; ++tick) {
        monitor.tmrFolderMonTimer(); // what the five-second timer does during a long listing
        EXPECT_TRUE(monitor.objFindMonitor.Busy());
    }
    go.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor.objFindMonitor.Busy(); }, 10000));
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(Rows(), rows);
    EXPECT_TRUE(balloons.texts.isEmpty());
}

TEST_F(MonitorPass, NoWatchedFolderNoListing) {
    AppConfig.MonitorFolder.clear();
    TFolderMonitor monitor;
    monitor.tmrFolderMonTimer();
    EXPECT_FALSE(monitor.objFindMonitor.Busy());
    EXPECT_TRUE(monitor.FirstPass());
}

} // namespace
