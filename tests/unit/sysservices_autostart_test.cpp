// The autostart entry in the user's XDG autostart folder (the test runner points XDG_CONFIG_HOME at
// a temporary folder).
#include "core/Exceptions.h"
#include "core/services/Autostart.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// GenericConfigLocation follows XDG_CONFIG_HOME, which the test runner points at a temporary
// folder, so every test here writes below it.
QString AutostartDir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/autostart";
}
QString EntryFile() {
    return AutostartDir() + "/KelboWallpaper.desktop";
}

// Returns every line starting with "Exec=", so a repeated Exec line would show up as two entries;
// an entry that cannot be opened gives the single marker "<no entry>", which makes a failed
// comparison readable.
QStringList ExecLines() {
    QFile file(EntryFile());
    if (!file.open(QIODevice::ReadOnly)) return {"<no entry>"};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (line.startsWith("Exec=")) lines << line;
    return lines;
}

class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { QDir(AutostartDir()).removeRecursively(); }
    // The path is removed both as a file and as a folder, because RefusalsReachTheCaller leaves a
    // regular file there.
    void TearDown() override {
        QFile::remove(AutostartDir());
        QDir(AutostartDir()).removeRecursively();
    }
};

TEST_F(AutostartTest, AddTwiceKeepsOneEntryWithTheLastPathQuoted) {
    AddToWindowsStartup("KelboWallpaper", "/opt/old/kelbo-wallpaper");
    AddToWindowsStartup("KelboWallpaper", "/opt/Kelbo Wallpaper/kelbo-wallpaper");
    // Both calls used the same name and so the same file, so the second call replaced the first
    // entry.
    EXPECT_EQ(QDir(AutostartDir()).entryList(QDir::Files), QStringList{"KelboWallpaper.desktop"});
    EXPECT_EQ(ExecLines(), QStringList{"Exec=\"/opt/Kelbo Wallpaper/kelbo-wallpaper\""});
}

// Characters the desktop's launcher would otherwise expand or split on.
TEST_F(AutostartTest, ExecLineEscapesWhatTheLauncherInterprets) {
    // In the file, $ becomes \$ and % is doubled; a quote, backtick or backslash gets a backslash
    // before it, and that backslash is itself doubled by the desktop-entry string escaping. A path
    // that is already quoted is not quoted again.
    const struct {
        QString path;
        QString exec;
    } cases[] = {
        {"/home/u/$HOME/100%/kelbo", R"(Exec="/home/u/\\$HOME/100%%/kelbo")"},
        {R"(/home/u/a"b`c\d)", R"(Exec="/home/u/a\\"b\\`c\\\\d")"},
        {"\"/already/quoted path\"", R"(Exec="/already/quoted path")"},
    };
    // There is no SetUp between cases, so each case also overwrites the entry left by the case
    // before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        AddToWindowsStartup("KelboWallpaper", c.path);
        EXPECT_EQ(ExecLines(), QStringList{c.exec});
    }
}

TEST_F(AutostartTest, RemoveDeletesTheEntryAndIgnoresAnAbsentOne) {
    AddToWindowsStartup("KelboWallpaper", "/opt/kelbo/kelbo-wallpaper");
    AddToWindowsStartup("Other", "/usr/bin/other");
    RemoveFromWindowsStartup("KelboWallpaper");
    EXPECT_FALSE(QFile::exists(EntryFile()));
    EXPECT_NO_THROW(RemoveFromWindowsStartup("KelboWallpaper"));
    EXPECT_EQ(QDir(AutostartDir()).entryList(QDir::Files), QStringList{"Other.desktop"})
        << "others untouched";
}

TEST_F(AutostartTest, RefusalsReachTheCaller) {
    // A regular file where the autostart folder belongs.
    QDir().mkpath(QFileInfo(AutostartDir()).absolutePath());
    // A regular file at the autostart folder's path, so the folder cannot be created below it.
    QFile blocker(AutostartDir());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(AddToWindowsStartup("KelboWallpaper", "/opt/kelbo/kelbo-wallpaper"), ERegistryException);
    // A name that would leave the autostart folder.
    EXPECT_THROW(AddToWindowsStartup("../KelboWallpaper", "/x"), ERegistryException);
    // A ".." name is refused on removal too, before any file is touched.
    EXPECT_THROW(RemoveFromWindowsStartup("../KelboWallpaper"), ERegistryException);
}

} // namespace
