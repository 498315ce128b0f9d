// The ZIP service on real archives written by the test: listing, reading one member, and extraction that
// never writes outside its folder, writes nothing at all when any member is unsafe or damaged, and
// stops at its limits however far an archive inflates.
#include "PeakMemory.h"
#include "SkinsZipFixture.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns "<missing>" for a file that cannot be opened, so in the checks a missing file and an
// empty one compare differently.
std::string ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// Each test gets its own temporary folder, removed with the fixture, and a shared `error` string
// that the Zip calls fill on failure.
class ZipTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Path gives a full path inside the temporary folder, and Std gives the same path as the
    // std::string the platform::Zip calls take.
    std::string Std(const QString& name) const { return Path(name).toStdString(); }

    QTemporaryDir dir;
    std::string error;
};

// The archive holds a file, a folder entry and a nested file. Members come back in archive order
// with their uncompressed size ("QWidget {}" is 10 bytes), and the entry "images/" is marked as a
// folder.
TEST_F(ZipTest, ListsAndReadsMembers) {
    WriteZip(Path("a.zip"), {{"skin.qss", "QWidget {}"}, {"images/", ""}, {"images/x.svg", "<svg/>"}});

    std::vector<platform::ZipMember> members;
    ASSERT_TRUE(platform::ZipListMembers(Std("a.zip"), members, error)) << error;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].name, "skin.qss");
    EXPECT_EQ(members[0].size, 10u);
    EXPECT_FALSE(members[0].isDirectory);
    EXPECT_EQ(members[1].name, "images/");
    EXPECT_TRUE(members[1].isDirectory);

    std::string data;
    ASSERT_TRUE(platform::ZipReadMember(Std("a.zip"), "images/x.svg", data, error)) << error;
    EXPECT_EQ(data, "<svg/>");

    // A folder entry or an absent name is not a file to read; the name must match exactly.
    for (const char* name : {"missing.qss", "images/", "SKIN.QSS", "images"}) {
        // The names cover an absent member, a folder entry, a case variant and a folder name
        // without its slash; each must fail and leave a message.
        EXPECT_FALSE(platform::ZipReadMember(Std("a.zip"), name, data, error)) << name;
        EXPECT_FALSE(error.empty());
    }
}

// A text file, a zero-byte file and a path that does not exist must each fail in every call, and
// the listing's error must name the file.
TEST_F(ZipTest, FilesThatAreNoArchiveAreReported) {
    QFile text(Path("skin.asz"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("QPushButton { color: red; }\n");
    text.close();
    // Opening the file for writing and dropping the QFile leaves a zero-byte empty.zip.
    QFile(Path("empty.zip")).open(QIODevice::WriteOnly);

    for (const char* name : {"skin.asz", "empty.zip", "absent.zip"}) {
        SCOPED_TRACE(name);
        std::vector<platform::ZipMember> members;
        std::string data;
        error.clear();
        EXPECT_FALSE(platform::ZipListMembers(Std(name), members, error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_FALSE(platform::ZipReadMember(Std(name), "skin.qss", data, error));
        EXPECT_FALSE(platform::ZipExtractAll(Std(name), Std("out"), error));
        // Extraction must fail before it makes the target folder, so "out" stays absent.
        EXPECT_FALSE(QDir(Path("out")).exists());
    }
}

// The old theme.ini is longer than the new one, so the content check below shows that the file is
// replaced whole and none of its old tail survives.
TEST_F(ZipTest, ExtractsNestedMembersAndReplacesFiles) {
    WriteZip(Path("theme.zip"), {{"Autumn/", ""},
                                 {"Autumn/theme.ini", "[Theme]\nname=Autumn\n"},
                                 {"Autumn/fonts/leaf.ttf", std::string("\0\1\2\3", 4)},
                                 {"Autumn/empty/", ""},
                                 {"readme.txt", ""}});
    QDir(dir.path()).mkpath("out/Autumn");
    QFile old(Path("out/Autumn/theme.ini"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents that are longer than the new ones");
    old.close();

    ASSERT_TRUE(platform::ZipExtractAll(Std("theme.zip"), Std("out"), error)) << error;
    // The expected tree includes "Autumn/fonts/" although no entry names that folder, so nested
    // members get their parent folders made. The empty folder entry is kept as a folder.
    EXPECT_EQ(ListTree(Path("out")),
              (std::vector<std::string>{"Autumn/", "Autumn/empty/", "Autumn/fonts/", "Autumn/fonts/leaf.ttf",
                                        "Autumn/theme.ini", "readme.txt"}));
    EXPECT_EQ(ReadFile(Path("out/Autumn/theme.ini")), "[Theme]\nname=Autumn\n");
    EXPECT_EQ(ReadFile(Path("out/Autumn/fonts/leaf.ttf")), std::string("\0\1\2\3", 4));

    // The target folder is made when it is missing, parents included.
    ASSERT_TRUE(platform::ZipExtractAll(Std("theme.zip"), Std("new/deeper"), error)) << error;
    EXPECT_EQ(ReadFile(Path("new/deeper/readme.txt")), "");
}

// Dots inside a segment ("..data", "x..y") and longer names that start like devices ("console",
// "com10") are accepted. Refused are empty, absolute, drive, UNC and backslash names, dot
// segments, empty segments, colons, trailing dots or spaces in a segment, control characters, and
// reserved device names, also with an extension or as a folder's stem like "con.d".
TEST_F(ZipTest, MemberNameRules) {
    struct Case {
        const char* name;
        bool safe;
    };
    const Case cases[] = {
        {"theme.ini", true},
        {"Autumn/theme.ini", true},
        {"Autumn/", true},
        {"a b/c-d_e.f.png", true},
        {"..data/x..y", true},
        {"console/com10.ini", true},
        {"con.d/x.ini", false},
        {"", false},
        {"/", false},
        {"../escape.txt", false},
        {"sub/../../escape.txt", false},
        {"sub/..", false},
        {"./x", false},
        {"a//b", false},
        {"/etc/passwd", false},
        {"\\\\server\\share\\x", false},
        {"..\\escape.txt", false},
        {"sub\\..\\..\\escape.txt", false},
        {"C:/Windows/evil.dll", false},
        {"C:evil.dll", false},
        {"file.txt:stream", false},
        {"CON", false},
        {"sub/nul.txt", false},
        {"Com1.ini", false},
        {"trailing.", false},
        {"trailing /x", false},
        {"tab\there", false},
        {"line\nbreak", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ZipIsSafeMemberName(c.name), c.safe) << '"' << c.name << '"';
}

// Each case puts a harmless member first, so an empty "out" after the failure shows that every
// member is checked before any is written. "good.txt/inner.txt" needs good.txt to be both a file
// and a folder.
TEST_F(ZipTest, AnyUnsafeMemberRefusesTheWholeArchive) {
    // Each hostile member sits after a harmless one, which must not be written either.
    const std::vector<ZipFixtureMember> hostile = {
        {"../escape.txt", "x"},      {"sub/../../escape.txt", "x"}, {"..\\escape.txt", "x"},
        {"/tmp/absolute.txt", "x"},  {"C:/absolute.txt", "x"},      {"link", "/etc", true},
        {"good.txt/inner.txt", "x"},
    };
    for (const ZipFixtureMember& bad : hostile) {
        SCOPED_TRACE(bad.name);
        const QString archive = Path("hostile.zip");
        std::vector<ZipFixtureMember> members = {{"good.txt", "fine"}, bad};
        WriteZip(archive, members);
        QDir(dir.path()).mkpath("out");

        error.clear();
        EXPECT_FALSE(platform::ZipExtractAll(archive.toStdString(), Std("out"), error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(ListTree(Path("out")).empty());
        // Both relative escapes would land one level above "out", at Path("escape.txt"); the
        // absolute one would land in the system temp folder, which is checked once after the loop.
        EXPECT_FALSE(QFile::exists(Path("escape.txt")));
    }
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/absolute.txt"));
}

// "linked" is a link in the target that points outside it, and "blocked" is a folder where the
// archive has a file. Both archives must fail. ok.txt, listed first, must not appear: the target
// keeps only its own two entries and "outside" stays empty.
TEST_F(ZipTest, ExistingLinksAndObstaclesInTheTargetAreRefused) {
    QDir(dir.path()).mkpath("outside");
    QDir(dir.path()).mkpath("out/blocked");
    ASSERT_TRUE(QFile::link(Path("outside"), Path("out/linked")));
    WriteZip(Path("through-link.zip"), {{"ok.txt", "x"}, {"linked/planted.txt", "x"}});
    WriteZip(Path("file-on-folder.zip"), {{"ok.txt", "x"}, {"blocked", "x"}});

    for (const char* archive : {"through-link.zip", "file-on-folder.zip"}) {
        SCOPED_TRACE(archive);
        EXPECT_FALSE(platform::ZipExtractAll(Std(archive), Std("out"), error));
        EXPECT_EQ(ListTree(Path("out")), (std::vector<std::string>{"blocked/", "linked"}));
        EXPECT_TRUE(ListTree(Path("outside")).empty());
    }
}

TEST_F(ZipTest, DamagedDataWritesNothing) {
    const std::string payload(5000, 'q');
    WriteZip(Path("damaged.zip"), {{"first.txt", "intact"}, {"second.txt", payload}});
    QFile file(Path("damaged.zip"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The payload is found verbatim in the archive, so it is stored uncompressed, and changing its
    // 101st byte leaves the member's stored checksum wrong.
    const qsizetype at = bytes.indexOf(QByteArray(payload.c_str()));
    ASSERT_GE(at, 0);
    bytes[at + 100] = 'Z'; // the checksum no longer matches
    file.seek(0);
    file.write(bytes);
    file.close();

    // Extraction fails, names the damaged member and makes no "out", so the intact first member is
    // not written either.
    EXPECT_FALSE(platform::ZipExtractAll(Std("damaged.zip"), Std("out"), error));
    EXPECT_NE(error.find("second.txt"), std::string::npos) << error;
    EXPECT_FALSE(QDir(Path("out")).exists());

    std::string data;
    // Reading the damaged member fails without leaving partial data, while the intact member is
    // still readable from the same archive.
    EXPECT_FALSE(platform::ZipReadMember(Std("damaged.zip"), "second.txt", data, error));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(platform::ZipReadMember(Std("damaged.zip"), "first.txt", data, error)) << error;
}

// Refusals keep peak memory growth under 16 MiB, so the limits are checked from the declared sizes
// and the member count, not by inflating. The default limits ({}) refuse the gibibyte member with
// a 256 MiB cap, as the first case's reason shows.
TEST_F(ZipTest, ArchivesPastALimitAreRefusedWholeBeforeAnythingIsRead) {
    constexpr std::uint64_t MiB = 1u << 20;
    // A megabyte on disk that inflates to a gibibyte, honestly declared.
    WriteDeflatedZip(Path("bomb.zip"), {{"readme.txt", 10}, {"skin.qss", std::uint64_t{1} << 30}});
    // Members each within the member limit that together pass the total.
    WriteDeflatedZip(Path("many.zip"), {{"a.bin", 40 * MiB}, {"b.bin", 40 * MiB}});
    // many.zip has two 40 MiB members. With maxMembers 1 it fails on the count. With maxMembers 2
    // each member fits under 64 MiB, but the 80 MiB total passes the 64 MiB total limit.
    platform::ZipLimits small;
    small.maxMemberSize = 64 * MiB;
    small.maxTotalSize = 64 * MiB;
    small.maxMembers = 1;

    struct Case {
        const char* archive;
        const char* member;
        platform::ZipLimits limits;
        bool memberReadable;
        const char* reason;
    };
    // The third case's limits are given in aggregate order (member size, total size, members).
    // Under them, ZipReadMember still reads a.bin while ZipExtractAll fails on the total.
    const Case cases[] = {
        {"bomb.zip", "skin.qss", {}, false, "larger than 256 MiB"},
        {"many.zip", "a.bin", small, false, "more than 1 members"},
        {"many.zip", "a.bin", {small.maxMemberSize, small.maxTotalSize, 2}, true, "together are larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + c.reason);
        const PeakGrowth memory;
        std::string data;
        error.clear();
        EXPECT_EQ(platform::ZipReadMember(Std(c.archive), c.member, data, error, c.limits), c.memberReadable)
            << error;
        if (!c.memberReadable) {
            EXPECT_TRUE(data.empty());
        }
        error.clear();
        EXPECT_FALSE(platform::ZipExtractAll(Std(c.archive), Std("out"), error, c.limits));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(QDir(Path("out")).exists());
        // A readable member is 40 MiB that must be held in memory, hence the 80 MiB bound there
        // against 16 MiB for refusals.
        EXPECT_LT(memory.MiB(), c.memberReadable ? 80 : 16);
    }
}

// The member inflates to 256 MiB while its header declares 100 bytes. The reader must stop past
// the declared size and say so, leaving no data and keeping memory under 16 MiB.
TEST_F(ZipTest, AMemberIsNeverReadPastTheSizeItsHeaderGives) {
    // The header says 100 bytes; the data inflates to 256 MiB.
    WriteDeflatedZip(Path("lying.zip"), {{"skin.qss", std::uint64_t{256} << 20, 100}});
    const PeakGrowth memory;
    std::string data;
    EXPECT_FALSE(platform::ZipReadMember(Std("lying.zip"), "skin.qss", data, error));
    EXPECT_NE(error.find("longer than the archive says"), std::string::npos) << error;
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(platform::ZipExtractAll(Std("lying.zip"), Std("out"), error));
    EXPECT_FALSE(QDir(Path("out")).exists());
    EXPECT_LT(memory.MiB(), 16);

    // Headers that tell the truth read as they are.
    WriteDeflatedZip(Path("honest.zip"), {{"skin.qss", 3000, 0, 'x'}});
    // An archive whose header matches its data reads back all 3000 bytes of 'x'.
    ASSERT_TRUE(platform::ZipReadMember(Std("honest.zip"), "skin.qss", data, error)) << error;
    EXPECT_EQ(data, std::string(3000, 'x'));
}

} // namespace
