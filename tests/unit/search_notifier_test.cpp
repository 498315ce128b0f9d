// The change notifier on real folders: files in folders made after watching began (also at once, in
// a new sub-subfolder), trees moved in, switching off and pointing elsewhere; and the monitor's timer
// started by it.
#include "FolderMonitor.h"
#include "SearchTestFiles.h"
#include "platform/ChangeNotifier.h"

#include <QTemporaryDir>
#include <QTest>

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
    // Waits for a notification (true) or until none came within a while (false).
    bool Noticed(int timeoutMs = 3000) {
        const bool seen = QTest::qWaitFor([&] { return changes > 0; }, timeoutMs);
        QTest::qWait(50); // let the rest of the batch arrive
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
