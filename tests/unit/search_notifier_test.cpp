// The change notifier on real folders: files in folders made after watching began (also at once, in
// a new sub-subfolder), trees moved in, switching off and pointing elsewhere; and the monitor's timer
// started by it.
#include "MountNamespace.h"
#include "SearchTestFiles.h"
#include "core/search/FolderMonitor.h"
#include "platform/ChangeNotifier.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

class Notifier : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path() + QStringLiteral("/root");
        other = dir.path() + QStringLiteral("/other");
        QDir().mkpath(root);
        QDir().mkpath(other);
        notifier.SetChangeHandler([this] { ++changes; });
    }
    static std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }
    // Waits for a notification (true) or until none came within a while (false). Every change the
    // test made had happened before the wait began, and the notifier reads all changes queued by then
    // at once: whatever is left of them is taken in by serving the events already waiting, so nothing
    // spills over into the next step.
    bool Noticed(int timeoutMs = 3000) {
        const bool seen = QTest::qWaitFor([&] { return changes > 0; }, timeoutMs);
        QCoreApplication::processEvents();
        changes = 0;
        return seen;
    }

    QTemporaryDir dir;
    QString root, other;
    platform::ChangeNotifier notifier;
    int changes = 0;
};

TEST_F(Notifier, SeesFilesInNewSubfoldersAtAnyDepth) {
    notifier.SetDirectory(Native(root));
    notifier.SetEnabled(true);
    // Made at once, before any watch on the new folders can exist.
    WriteTestFile(root, QStringLiteral("a/b/x.jpg"));
    EXPECT_TRUE(Noticed());
    WriteTestFile(root, QStringLiteral("a/b/y.jpg"));
    EXPECT_TRUE(Noticed());
    QFile::remove(root + QStringLiteral("/a/b/x.jpg"));
    EXPECT_TRUE(Noticed());

    MakeTestTree(other, {"m/n/"});
    ASSERT_TRUE(QDir().rename(other + QStringLiteral("/m"), root + QStringLiteral("/m")));
    EXPECT_TRUE(Noticed());
    WriteTestFile(root, QStringLiteral("m/n/z.jpg"));
    EXPECT_TRUE(Noticed());
}

// The watched folder missing at first, deleted, moved away: its nearest existing parent is watched
// until it is there (again), its coming is a change, and then so is everything below it.
TEST_F(Notifier, PicksTheFolderUpWhenItComesBack) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool noticed;
    };
    const QString w = root + QStringLiteral("/deep/er/Pictures");
    const QString away = other + QStringLiteral("/away");
    const Step steps[] = {
        {"a folder on the way made", [&] { QDir().mkpath(root + QStringLiteral("/deep")); }, false},
        {"a file beside it", [&] { WriteTestFile(root, QStringLiteral("deep/beside.jpg")); }, false},
        {"the folder and its parent made at once", [&] { QDir().mkpath(w); }, true},
        {"a file in it", [&] { WriteTestFile(w, QStringLiteral("a.jpg")); }, true},
        {"a file in a new subfolder", [&] { WriteTestFile(w, QStringLiteral("sub/b.jpg")); }, true},
        {"the folder deleted", [&] { QDir(w).removeRecursively(); }, true},
        {"a file where it was", [&] { WriteTestFile(root, QStringLiteral("deep/er/c.jpg")); }, false},
        {"the folder made again with a picture", [&] { WriteTestFile(w, QStringLiteral("d.jpg")); }, true},
        {"a file in it again", [&] { WriteTestFile(w, QStringLiteral("e.jpg")); }, true},
        {"the folder moved away", [&] { QDir().rename(w, away); }, true},
        {"a file in the moved folder", [&] { WriteTestFile(away, QStringLiteral("f.jpg")); }, false},
        {"a tree moved into its place", [&] { QDir().rename(away, w); }, true},
        {"a file deep in that tree", [&] { WriteTestFile(w, QStringLiteral("sub/g.jpg")); }, true},
    };
    notifier.SetDirectory(Native(w));
    notifier.SetEnabled(true);
    EXPECT_FALSE(Noticed(300)) << "a missing folder is no change";
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Noticed(step.noticed ? 3000 : 300), step.noticed) << step.what;
    }
}

// Switched on again, the notifier watches afresh and reports the folder it finds there, since what
// happened to it meanwhile went unseen; the first look at a folder and a folder still missing are no
// change.
TEST_F(Notifier, SwitchedOnAgainReportsTheFolderFoundThere) {
    const QString w = root + QStringLiteral("/w");
    notifier.SetDirectory(Native(w));
    notifier.SetEnabled(true);
    notifier.SetEnabled(false);
    notifier.SetEnabled(true);
    EXPECT_FALSE(Noticed(300)) << "still missing";
    notifier.SetEnabled(false);
    QDir(w).removeRecursively();
    WriteTestFile(w, QStringLiteral("made-while-off.jpg"));
    notifier.SetEnabled(true);
    EXPECT_TRUE(Noticed()) << "made while off";
    WriteTestFile(w, QStringLiteral("then.jpg"));
    EXPECT_TRUE(Noticed()) << "watched from then on";

    platform::ChangeNotifier fresh;
    int freshChanges = 0;
    fresh.SetChangeHandler([&] { ++freshChanges; });
    fresh.SetDirectory(Native(w));
    fresh.SetEnabled(true);
    QTest::qWait(300);
    EXPECT_EQ(freshChanges, 0) << "the first look";
}

// A disk mounted at the watched folder changes what the folder is without any event in it. Run in a
// mount namespace of its own (the test program runs itself again under unshare), so that mounting
// needs no privileges and nothing outside sees it.
TEST_F(Notifier, FollowsADiskMountedAndUnmountedAtTheFolder) {
    if (!InPrivateMountNamespace()) return RunAgainInPrivateMountNamespace();
    const QString w = root + QStringLiteral("/disk");
    QDir().mkpath(w);
    const auto mount = [&] { return Mount({"-t", "tmpfs", "none", w}); };
    const auto unmount = [&] { return Mount({w}, "umount"); };
    notifier.SetDirectory(Native(w));
    notifier.SetEnabled(true);
    ASSERT_TRUE(mount());
    EXPECT_TRUE(Noticed()) << "a disk mounted there";
    WriteTestFile(w, QStringLiteral("on-disk.jpg"));
    EXPECT_TRUE(Noticed()) << "a file on the disk";
    ASSERT_TRUE(unmount());
    // The empty mount point left behind says nothing about the disk's pictures: no change to act on.
    EXPECT_FALSE(Noticed(500)) << "the disk unmounted";
    ASSERT_TRUE(mount());
    EXPECT_TRUE(Noticed()) << "mounted again";
    WriteTestFile(w, QStringLiteral("again.jpg"));
    EXPECT_TRUE(Noticed()) << "a file on the disk mounted again";
    ASSERT_TRUE(unmount());
}

TEST_F(Notifier, OffOrPointedElsewhereReportsNothingThere) {
    notifier.SetDirectory(Native(root));
    WriteTestFile(root, QStringLiteral("off.jpg"));
    EXPECT_FALSE(Noticed(300));

    notifier.SetEnabled(true);
    notifier.SetDirectory(Native(other));
    WriteTestFile(root, QStringLiteral("old-folder.jpg"));
    EXPECT_FALSE(Noticed(300));
    WriteTestFile(other, QStringLiteral("new-folder.jpg"));
    EXPECT_TRUE(Noticed());
    notifier.SetEnabled(false);
    WriteTestFile(other, QStringLiteral("after.jpg"));
    EXPECT_FALSE(Noticed(300));
}

TEST_F(Notifier, AChangeStartsTheMonitorTimerOnlyWhileMonitoring) {
    TFolderMonitor monitor;
    monitor.PointAt(root, false);
    WriteTestFile(root, QStringLiteral("a.jpg"));
    QTest::qWait(300);
    EXPECT_FALSE(monitor.tmrFolderMon.isActive());

    monitor.PointAt(root, true);
    EXPECT_EQ(monitor.objShellVozirid.Directory(), Native(root + QStringLiteral("/")));
    WriteTestFile(root, QStringLiteral("sub/b.jpg"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.tmrFolderMon.isActive(); }, 3000));
}

} // namespace
