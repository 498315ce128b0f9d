// The file search component on real folders: what it reports and in which order, levels, folder
// answers, links back up the tree, FIFOs, unreadable targets; inline and threaded searches, abort
// and destruction while a worker runs.
#include "SearchTestFiles.h"
#include "core/search/FindFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FindFileTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path() + QStringLiteral("/root");
        MakeTestTree(root, {"b.jpg", "A.jpg", "c.png", "note.txt", ".hidden.jpg", "sub/d.jpg",
                            "sub/deeper/e.jpg", ".hiddendir/f.jpg", "a;b/x.jpg"});
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/fifo.jpg")).constData(), 0600), 0);
        // A link back up the tree: followed naively it never ends.
        ASSERT_EQ(::symlink("..", QFile::encodeName(root + QStringLiteral("/sub/loop")).constData()), 0);
    }

    // Runs an inline search and returns what it reported, relative to root.
    QStringList Run(TFindFile& find) {
        QStringList found;
        find.OnFileMatch = [&](TFindFile*, const TFileDetails& d) {
            EXPECT_TRUE(d.Location.endsWith(QLatin1Char('/')));
            found << d.Location.mid(root.size() + 1) + d.Name;
        };
        find.Execute();
        return found;
    }
    QStringList Run(const QString& masks, const QString& location) {
        TFindFile find;
        find.Criteria.Files.SetFileName(masks);
        find.Criteria.Files.SetLocation(location);
        return Run(find);
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(FindFileTree, DefaultsSkipHiddenSystemAndFoldersAndListInNameOrder) {
    // Files of a folder mask by mask, in name order, before its subfolders; no hidden file or folder,
    // no FIFO, no walk through the link back up.
    EXPECT_EQ(Run(QStringLiteral("*.jpg;*.png"), root),
              (QStringList{"A.jpg", "b.jpg", "c.png", "a;b/x.jpg", "sub/d.jpg", "sub/deeper/e.jpg"}));
    EXPECT_EQ(Run(QStringLiteral("*.jpg;*.j*"), root + QStringLiteral("/sub/deeper")),
              (QStringList{"sub/deeper/e.jpg", "sub/deeper/e.jpg"}));
    EXPECT_EQ(Run(QStringLiteral("*.txt"), QStringLiteral("<") + root), QStringList{"note.txt"});
}

TEST_F(FindFileTree, FolderListingReportsOnlyVisibleSubfolders) {
    TFindFile find;
    find.Criteria.Files.SetFileName(QStringLiteral("*.*"));
    find.Criteria.Files.SetSubfolders(false);
    find.Criteria.Files.SetLocation(root);
    find.Criteria.Attributes.SetDirectory(fsSet);
    EXPECT_EQ(Run(find), (QStringList{"a;b", "sub"}));
}

TEST_F(FindFileTree, LevelsAndFolderAnswers) {
    struct Case {
        const char* location;
        QStringList expected;
    };
    const Case cases[] = {
        {"1>", {"A.jpg", "b.jpg"}},
        {"2-0>", {"a;b/x.jpg", "sub/d.jpg", "sub/deeper/e.jpg"}},
        {"2-2>", {"a;b/x.jpg", "sub/d.jpg"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(QStringLiteral("*.jpg"), QString::fromUtf8(c.location) + root), c.expected)
            << c.location;

    TFindFile find;
    find.Criteria.Files.SetFileName(QStringLiteral("*.jpg"));
    find.Criteria.Files.SetLocation(root);
    find.OnFolderChange = [&](TFindFile*, const QString& folder, TFolderIgnore& answer) {
        if (folder == root + QStringLiteral("/")) answer = fiJustThis;
        if (folder.endsWith(QStringLiteral("/sub/"))) answer = fiJustSubfolders;
        if (folder.endsWith(QStringLiteral("/a;b/"))) answer = fiThisAndSubfolders;
    };
    EXPECT_EQ(Run(find), (QStringList{"sub/d.jpg"}));
}

TEST_F(FindFileTree, ContentTestSkipsTheFifoAndLiteralFoldersKeepTheirNames) {
    WriteTestFile(root, QStringLiteral("cat.jpg"), "a cat");
    TFindFile find;
    find.Criteria.Files.SetFileName(QStringLiteral("*.jpg"));
    find.Criteria.Files.SetLocation(QStringLiteral("<") + root);
    find.Criteria.Attributes.Clear(); // the FIFO is tested too
    find.Criteria.Content.SetPhrase(QStringLiteral("cat"));
    EXPECT_EQ(Run(find), QStringList{"cat.jpg"});

    TFindFile literal;
    literal.Criteria.Files.SetFileName(QStringLiteral("*.jpg"));
    literal.Criteria.Files.SetLiteralLocation(true);
    literal.Criteria.Files.SetLocation(root + QStringLiteral("/a;b"));
    EXPECT_EQ(Run(literal), QStringList{"a;b/x.jpg"});
}

TEST_F(FindFileTree, EventsOfInlineSearchesAndUnreadableTargets) {
    QStringList events;
    TFindFile find;
    find.OnSearchBegin = [&](TFindFile*) { events << "begin"; };
    find.OnSearchFinish = [&](TFindFile*) { events << "finish"; };
    find.OnSearchAbort = [&](TFindFile*) { events << "abort"; };
    find.OnFileMatch = [&](TFindFile* sender, const TFileDetails& d) {
        events << d.Name;
        sender->Abort();
    };
    find.Execute(); // no targets
    EXPECT_EQ(events, (QStringList{"begin", "finish"}));

    events.clear();
    find.Criteria.Files.SetFileName(QStringLiteral("*.jpg"));
    find.Criteria.Files.SetLocation(root);
    find.Execute();
    EXPECT_EQ(events, (QStringList{"begin", "A.jpg", "abort", "finish"}));
    EXPECT_FALSE(find.Busy());
    EXPECT_TRUE(find.UnreadableFolders().isEmpty());

    find.Criteria.Files.SetLocation(root + QStringLiteral("/missing"));
    find.Execute();
    EXPECT_EQ(find.UnreadableFolders(), QStringList{root + QStringLiteral("/missing/")});
}

// Names that are not valid text (bytes of another encoding) cannot be stored so that they name their
// file again, and two of them would read as one: the search leaves them out, folders too, and counts
// what it left out.
TEST_F(FindFileTree, NamesThatAreNotTextAreLeftOutAndCounted) {
    const QString tree = dir.path() + QStringLiteral("/raw");
    WriteRawTestFile(tree, "bad\xff.jpg");
    WriteRawTestFile(tree, "bad\xfe.jpg");
    WriteRawTestFile(tree, "caf\xc3\xa9.jpg");      // valid text: kept
    WriteRawTestFile(tree, "lone\xed\xa0\x80.jpg"); // an encoded surrogate is no text either
    WriteRawTestFile(tree, "note\xff.txt");         // no picture: neither reported nor counted
    WriteRawTestFile(tree, "dir\xe9/inside.jpg");
    WriteRawTestFile(tree, "ok/inside.jpg");
    TFindFile find;
    find.Criteria.Files.SetFileName(QStringLiteral("*.jpg"));
    find.Criteria.Files.SetLocation(tree);
    QStringList found;
    find.OnFileMatch = [&](TFindFile*, const TFileDetails& d) {
        found << d.Location.mid(tree.size() + 1) + d.Name;
        EXPECT_TRUE(QFile::exists(d.Location + d.Name)) << "a reported path names its file";
    };
    find.Execute();
    EXPECT_EQ(found, (QStringList{QStringLiteral("caf\u00e9.jpg"), QStringLiteral("ok/inside.jpg")}));
    EXPECT_EQ(find.LeftOutNames(), 4); // three pictures and a folder
    find.Execute();
    EXPECT_EQ(find.LeftOutNames(), 4) << "counted afresh by every search";
}

TEST_F(FindFileTree, ReportedDetails) {
    WriteTestFile(root, QStringLiteral("sized.bmp"), QByteArray(1234, 'x'));
    TFindFile find;
    find.Criteria.Files.SetFileName(QStringLiteral("*.bmp"));
    find.Criteria.Files.SetLocation(root);
    TFileDetails got;
    find.OnFileMatch = [&](TFindFile*, const TFileDetails& d) { got = d; };
    find.Execute();
    EXPECT_EQ(got.Location, root + QStringLiteral("/"));
    EXPECT_EQ(got.Name, QStringLiteral("sized.bmp"));
    EXPECT_EQ(got.Size(), 1234u);
    EXPECT_EQ(got.Attributes(), uint32_t(faArchive));
    // File times are shown in local time: a summer and a winter moment, to the millisecond.
    const auto fileTime = [](const QDateTime& local) {
        const qint64 ms = local.toMSecsSinceEpoch();
        return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    };
    const timespec times[2] = {fileTime(QDateTime(QDate(2021, 1, 10), QTime(23, 30, 5, 250))),
                               fileTime(QDateTime(QDate(2021, 7, 1), QTime(0, 15, 0, 500)))};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(got.Location + got.Name).constData(), times, 0), 0);
    find.Execute();
    constexpr double kMillisecond = 1.0 / 86400000;
    EXPECT_NEAR(got.AccessedTime(), EncodeDate(2021, 1, 10) + EncodeTime(23, 30, 5, 250), kMillisecond / 2);
    EXPECT_NEAR(got.ModifiedTime(), EncodeDate(2021, 7, 1) + EncodeTime(0, 15, 0, 500), kMillisecond / 2);
}

// A tree big enough that a threaded search is still running when the test acts on it.
class ThreadedSearch : public ::testing::Test {
protected:
    void SetUp() override {
        for (int f = 0; f < 20; ++f)
            for (int i = 0; i < 20; ++i)
                WriteTestFile(dir.path(),
                              QStringLiteral("f%1/p%2.jpg").arg(f, 2, 10, QLatin1Char('0')).arg(i));
        NewSearch();
    }
    void NewSearch() {
        find = std::make_unique<TFindFile>();
        find->Threaded = true;
        find->Criteria.Files.SetFileName(QStringLiteral("*.jpg"));
        find->Criteria.Files.SetLocation(dir.path());
    }
    QTemporaryDir dir;
    std::unique_ptr<TFindFile> find;
};

TEST_F(ThreadedSearch, RunsOnAWorkerAndFinishesOnTheGuiThread) {
    QThread* const gui = QThread::currentThread();
    std::atomic<int> matches{0};
    std::atomic<bool> onWorker{true};
    int finishes = 0;
    find->OnFileMatch = [&](TFindFile*, const TFileDetails&) {
        if (QThread::currentThread() == gui) onWorker = false;
        ++matches;
    };
    find->OnSearchFinish = [&](TFindFile*) {
        EXPECT_EQ(QThread::currentThread(), gui);
        ++finishes;
    };
    find->Execute();
    EXPECT_TRUE(find->Busy());
    find->Execute(); // ignored while busy
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find->Busy(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(matches, 400);
    EXPECT_TRUE(onWorker);
}

TEST_F(ThreadedSearch, AbortMidWayStopsReportsWhileHandlersWaitForTheGuiThread) {
    QThread* const gui = QThread::currentThread();
    std::atomic<int> matches{0};
    QStringList events;
    find->OnFileMatch = [&](TFindFile*, const TFileDetails&) {
        // A handler that waits for the GUI thread must not block the abort.
        QMetaObject::invokeMethod(
            qApp, [] {}, Qt::BlockingQueuedConnection);
        ++matches;
        QThread::msleep(1);
    };
    find->OnSearchAbort = [&](TFindFile*) {
        EXPECT_EQ(QThread::currentThread(), gui);
        events << "abort";
    };
    find->OnSearchFinish = [&](TFindFile*) { events << "finish"; };
    find->Execute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return matches >= 5; }, 10000));
    find->Abort();
    const int atAbort = matches;
    EXPECT_EQ(events, QStringList{"abort"});
    EXPECT_TRUE(find->Busy());
    find->Execute(); // still ignored until the finish arrives
    ASSERT_TRUE(QTest::qWaitFor([&] { return !find->Busy(); }, 10000));
    EXPECT_EQ(events, (QStringList{"abort", "finish"}));
    EXPECT_EQ(matches, atAbort);
    EXPECT_LT(atAbort, 400);
}

// Destroyed at every stage of its run (before the worker starts, mid-walk, while a handler waits for
// the GUI thread, once the worker has posted its end): the worker is ended and joined exactly once and
// no event is raised. Repeated, since the stages race with the worker.
TEST_F(ThreadedSearch, DestroyedAtAnyPointOfItsRun) {
    struct Point {
        const char* name;
        int matchesBefore; // destroyed once this many were reported; -1: right after Execute
        bool waitForGui;   // the match handler makes a blocking call to the GUI thread
    };
    const Point points[] = {
        {"at start", -1, false},           {"at start, handler waits for the GUI", -1, true},
        {"after one", 1, false},           {"after one, handler waits for the GUI", 1, true},
        {"mid-walk", 150, false},          {"mid-walk, handler waits for the GUI", 150, true},
        {"at the last match", 400, false}, {"at the last match, handler waits for the GUI", 400, true},
    };
    for (const Point& point : points) {
        for (int round = 0; round < 12; ++round) {
            NewSearch();
            std::atomic<int> matches{0};
            bool eventRaised = false;
            find->OnFileMatch = [&, wait = point.waitForGui](TFindFile*, const TFileDetails&) {
                if (wait)
                    QMetaObject::invokeMethod(
                        qApp, [] {}, Qt::BlockingQueuedConnection);
                ++matches;
            };
            find->OnSearchFinish = [&](TFindFile*) { eventRaised = true; };
            find->OnSearchAbort = [&](TFindFile*) { eventRaised = true; };
            find->Execute();
            if (point.matchesBefore >= 0) {
                // Served without pauses, so a handler waiting for this thread is answered at once.
                QElapsedTimer waited;
                waited.start();
                while (matches < point.matchesBefore && waited.elapsed() < 10000)
                    QCoreApplication::processEvents();
                ASSERT_GE(matches, point.matchesBefore) << point.name;
            }
            // Vary the moment a little further: the worker's end may be posted, delivered or not yet sent.
            if (round % 3 == 1) QThread::usleep(200);
            if (round % 3 == 2) QCoreApplication::processEvents();
            eventRaised = false; // a search that ended before this reported its end, as it should
            find.reset();
            const int atDestruction = matches;
            QCoreApplication::processEvents();
            EXPECT_EQ(matches, atDestruction) << point.name;
            EXPECT_FALSE(eventRaised) << point.name;
        }
    }
}

TEST_F(ThreadedSearch, DestroyingWhileRunningWaitsForTheWorkerSilently) {
    std::atomic<int> matches{0};
    bool eventRaised = false;
    find->OnFileMatch = [&](TFindFile*, const TFileDetails&) {
        ++matches;
        QThread::msleep(1);
    };
    find->OnSearchFinish = [&](TFindFile*) { eventRaised = true; };
    find->OnSearchAbort = [&](TFindFile*) { eventRaised = true; };
    find->Execute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return matches >= 3; }, 10000));
    find.reset();
    const int atDestruction = matches;
    QTest::qWait(50);
    EXPECT_EQ(matches, atDestruction);
    EXPECT_FALSE(eventRaised);
}

} // namespace
