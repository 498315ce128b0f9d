// The build as a user runs it (the configure and build steps of scripts/run) on a copy of the
// sources: a user's wallpaper list, settings and edited theme survive a rebuild after a core source
// changed, which relinks make-database.
#include "TestFiles.h"
#include "core/data/Database.h"
#include "core/data/SettingsKeys.h"
#include "core/data/uData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Waits up to 580 s and fails the test with cmake's output when it does not finish or exits
// non-zero.
void RunCMake(const QStringList& args, const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("cmake"), args);
    ASSERT_TRUE(p.waitForFinished(580000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the program's database with the program's password, so the test writes the list and the
// settings as the program does.
struct Db {
    explicit Db(const QString& file) {
        db.DatabaseFileName = file;
        db.Password = DatabasePassword();
        db.Open();
    }
    void Exec(const QString& sql, const QVariantList& values = {}) {
        TStatement s(db, sql);
        s.BindAll(values);
        s.Step();
    }
    QVariant Value(const QString& sql, const QVariantList& values = {}) {
        TStatement s(db, sql);
        s.BindAll(values);
        // An empty QVariant when no row comes back; toInt then gives 0 and toString an empty
        // string.
        return s.Step() ? s.Column(0) : QVariant();
    }
    TDatabase db;
};

TEST(ProgramFolderBuild, ARebuildKeepsTheUsersListSettingsAndThemes) {
    QTemporaryDir work;
    const QString src = work.path() + QStringLiteral("/src");
    const QString build = work.path() + QStringLiteral("/build");
    // Copies only the parts the build reads, into a tree the test may change.
    for (const char* part : {"src", "tools", "data", "cmake", "scripts"})
        CopyTree(QStringLiteral(KELBO_SOURCE_DIR "/") + part, src + QLatin1Char('/') + part);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELBO_SOURCE_DIR "/CMakeLists.txt"), src + "/CMakeLists.txt"));
    // A shipped theme file with known contents, which the user's edit below overwrites.
    WriteFile(src + "/data/themes/Sample/theme.ini", "[THEME_CONFIG]\nCAL_FONT=shipped\n");

    // Everything the build puts into the program folder; only the executable is left out.
    const QStringList buildArgs{"--build", build, "--target", "program-files"};
    RunCMake({"-S", src, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
              "-DKELBO_BUILD_TESTS=OFF", "-DKELBO_BUILD_BENCH=OFF"},
             work.path());
    RunCMake(buildArgs, work.path());
    const QString dist = build + "/dist/";
    // The first build must put the database into the program folder.
    ASSERT_TRUE(QFileInfo::exists(dist + "data.db"));
    EXPECT_EQ(ReadFile(dist + "themes/Sample/theme.ini"), "[THEME_CONFIG]\nCAL_FONT=shipped\n");

    // The user's list, a setting and an edited theme.
    {
        Db db(dist + "data.db");
        for (int i = 0; i < 3; ++i)
            db.Exec("INSERT INTO files (folder, filename) VALUES (?, ?)",
                    {QStringLiteral("/home/u/Pictures/"), QStringLiteral("p%1.jpg").arg(i)});
        // The schedule's hours become 12, which must read back unchanged after the rebuild.
        db.Exec("UPDATE configuration SET value = ? WHERE key = ?",
                {QStringLiteral("12"), SettingName(Setting::SchedHours)});
    }
    WriteFile(dist + "themes/Sample/theme.ini", "[THEME_CONFIG]\nCAL_FONT=mine\n");

    // A pull that changes a core source and ships one more theme file.
    const QString makeDatabase = build + "/tools/make-database";
    const QDateTime linkedBefore = QFileInfo(makeDatabase).lastModified();
    // More than a second, so the relinked file's modification time differs even where file times
    // have one-second precision.
    QThread::msleep(1100);
    {
        QFile core(src + "/src/core/data/ConfigStore.cpp");
        ASSERT_TRUE(core.open(QIODevice::Append));
        // An unused constant changes the core source without changing what it does; the rebuild
        // must still relink make-database.
        core.write("\nnamespace { [[maybe_unused]] const int kTouched = 1; }\n");
    }
    // A theme file new to the sources must still reach the program folder on the rebuild.
    WriteFile(src + "/data/themes/Sample/back.txt", "new");
    RunCMake(buildArgs, work.path());
    // Without this relink, the rebuild would not test the case where make-database runs again over
    // the user's folder.
    ASSERT_GT(QFileInfo(makeDatabase).lastModified(), linkedBefore) << "make-database was not relinked";

    Db db(dist + "data.db");
    EXPECT_EQ(db.Value("SELECT count(*) FROM files").toInt(), 3);
    EXPECT_EQ(db.Value("SELECT value FROM configuration WHERE key = ?", {SettingName(Setting::SchedHours)})
                  .toString(),
              "12");
    EXPECT_EQ(ReadFile(dist + "themes/Sample/theme.ini"), "[THEME_CONFIG]\nCAL_FONT=mine\n");
    EXPECT_EQ(ReadFile(dist + "themes/Sample/back.txt"), "new");
    // The rebuild leaves no data.db.new behind next to the user's database.
    EXPECT_FALSE(QFileInfo::exists(dist + "data.db.new"));
}

} // namespace
