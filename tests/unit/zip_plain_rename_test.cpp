// A theme archive unpacked where renames take no flags (NFS, CIFS, many FUSE file systems; the shim
// preloaded into this program answers them with EINVAL) and where they do: installed and installed
// again, all of it or nothing when any rename fails, and after a kill at any rename, once the next
// start has cleaned up, the old theme or the new one whole, with the archive's other folders and
// files only beside the new one.
#include "RenameFaults.h"
#include "SkinsZipFixture.h"
#include "platform/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Tree = QMap<QString, QByteArray>;

void Write(const QString& path, const QByteArray& data) {
    QDir().mkpath(path.section('/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class PlainRenames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PlantRenameFaults()) << "the rename shim is not preloaded";
        themes = dir.path() + "/themes";
        archive = (dir.path() + "/theme.zip").toStdString();
        WriteZip(QString::fromStdString(archive), {{"Named/theme.ini", "new"},
                                                   {"Named/new.png", "new picture"},
                                                   {"Extra/theme.ini", "extra"},
                                                   {"readme.txt", "read me"}});
        MakeThemes(true);
        oldThemes = Read();
        QDir(themes + "/Named").removeRecursively();
        const Tree mine = Read();
        newThemes = mine;
        newThemes.insert({{"Named", "<folder>"},
                          {"Named/theme.ini", "new"},
                          {"Named/new.png", "new picture"},
                          {"Extra", "<folder>"},
                          {"Extra/theme.ini", "extra"},
                          {"readme.txt", "read me"}});
    }
    void TearDown() override { PlantRenameFaults(); }

    // The themes folder with the user's own theme beside it, and the old Named theme when `old`.
    void MakeThemes(bool old) {
        QDir(themes).removeRecursively();
        Write(themes + "/Mine/theme.ini", "mine");
        if (old) {
            Write(themes + "/Named/theme.ini", "old");
            Write(themes + "/Named/old.png", "old picture");
        }
    }
    // Every entry below the themes folder, with its content.
    Tree Read() const {
        Tree entries;
        QDirIterator it(themes, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            entries.insert(QDir(themes).relativeFilePath(path),
                           it.fileInfo().isDir() ? "<folder>"
                                                 : (file.open(QIODevice::ReadOnly) ? file.readAll() : ""));
        }
        return entries;
    }
    bool Extract(const TRenameFaults& faults) {
        PlantRenameFaults(faults);
        std::string error;
        const bool done = platform::ZipExtractFolder(archive, themes.toStdString(), "Named", error);
        PlantRenameFaults();
        return done;
    }

    QTemporaryDir dir;
    QString themes;
    std::string archive;
    Tree oldThemes, newThemes;
};

TEST_F(PlainRenames, AThemeInstallsAndInstallsAgain) {
    for (const bool flagsWork : {false, true}) {
        SCOPED_TRACE(flagsWork);
        MakeThemes(false);
        ASSERT_TRUE(Extract({.flagsWork = flagsWork}));
        EXPECT_EQ(Read(), newThemes);
        MakeThemes(true);
        ASSERT_TRUE(Extract({.flagsWork = flagsWork}));
        EXPECT_EQ(Read(), newThemes);
    }
}

// A failure at any rename, or a refused swap, takes back whatever went in before it: the old theme
// is there again, nothing of the archive is, and nothing is left aside.
TEST_F(PlainRenames, AnyFailedRenameLeavesTheThemesAsTheyWere) {
    MakeThemes(true);
    EXPECT_FALSE(Extract({.flagsWork = true, .exchangeError = EBUSY}));
    EXPECT_EQ(Read(), oldThemes);
    for (const bool flagsWork : {false, true}) {
        SCOPED_TRACE(flagsWork);
        int failures = 0;
        for (long call = 1;; ++call) {
            SCOPED_TRACE(call);
            MakeThemes(true);
            const bool done = Extract({.failAt = call, .flagsWork = flagsWork});
            if (done) {
                EXPECT_EQ(Read(), newThemes);
                break;
            }
            ++failures;
            EXPECT_EQ(Read(), oldThemes);
            ASSERT_LT(call, 20) << "never installed";
        }
        EXPECT_GE(failures, 3);
    }
}

// A real process killed right after each rename in turn: after the next start's cleanup the theme
// is its old self or its new self, whole, and the archive's other folder and file are there only
// beside the new one. Without flags, one kill leaves the theme's place empty until the cleanup.
TEST_F(PlainRenames, AKillAfterAnyRenameLeavesOneWholeThemeAfterTheNextStart) {
    for (const bool flagsWork : {false, true}) {
        SCOPED_TRACE(flagsWork);
        int killed = 0, emptied = 0;
        for (long rename = 1;; ++rename) {
            SCOPED_TRACE(rename);
            MakeThemes(true);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) _exit(Extract({.killAfter = rename, .flagsWork = flagsWork}) ? 0 : 1);
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFSIGNALED(status)) {
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                EXPECT_EQ(Read(), newThemes);
                break;
            }
            ++killed;
            emptied += QFile::exists(themes + "/Named") ? 0 : 1;
            platform::ZipRemoveStagingFolders(themes.toStdString());
            const Tree after = Read();
            Tree expected = after.value("Named/theme.ini") == "new" ? newThemes : oldThemes;
            // Killed before the archive's other entries went in: the new theme without them.
            if (expected == newThemes && !after.contains("readme.txt")) {
                expected.remove("readme.txt");
                if (!after.contains("Extra")) {
                    expected.remove("Extra");
                    expected.remove("Extra/theme.ini");
                }
            }
            EXPECT_EQ(after, expected);
            ASSERT_LT(rename, 20) << "never installed";
        }
        EXPECT_GE(killed, 2);
        EXPECT_EQ(emptied, flagsWork ? 0 : 1);
    }
}

} // namespace
