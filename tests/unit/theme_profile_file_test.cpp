// The profile file under the calendar themes: how values are found and read as numbers, and what a
// write leaves of the file (every other line, its line ends and its encoding).
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "core/themes/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

// What a save had done when it synced a file: the bytes of the file synced, and what the file it
// replaces held at that moment.
struct SyncWatch {
    QString Target;
    int Calls = 0;
    QByteArray Synced;
    QByteArray TargetAtSync;
};
SyncWatch* g_syncWatch = nullptr;

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Every fsync of the program's code in this test program comes here first.
extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (g_syncWatch) {
        ++g_syncWatch->Calls;
        g_syncWatch->Synced = Contents(QStringLiteral("/proc/self/fd/%1").arg(fd));
        g_syncWatch->TargetAtSync = Contents(g_syncWatch->Target);
    }
    return real(fd);
}

namespace {

class ProfileFile : public testing::Test {
protected:
    QString Write(const QByteArray& bytes) {
        WriteFile(Path(), bytes);
        return Path();
    }
    QByteArray Bytes() {
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QString Path() const { return dir.filePath(QStringLiteral("theme.ini")); }
    QTemporaryDir dir;
};

TEST_F(ProfileFile, NumbersAsTheProfileReaderTakesThem) {
    const struct {
        const char* text;
        std::optional<int> number;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-1", -1},
        {"+7", 7},
        {"0x190", 400},
        {"0XfF", 255},
        {"0xFFFFFFFF", -1},            // the whole 32 bits
        {"0x100000000", std::nullopt}, // more than 32 bits
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x", std::nullopt},
        {"0xG1", std::nullopt},
        {"12px", std::nullopt},
        {"1 2", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is not a decimal digit here
    };
    for (const auto& c : cases)
        EXPECT_EQ(TProfileFile::ParseInteger(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST_F(ProfileFile, ValuesAreFoundWithoutRegardToCaseFirstOneWins) {
    Write("Before=ignored\r\n"
          "; Comment=ignored\r\n"
          "[Theme_Config]\r\n"
          "  Spaced  =  some value  \r\n"
          "Quoted=\"  kept blanks \"\r\n"
          "Single='x'\r\n"
          "Half=\"open\r\n"
          "Dup=first\r\n"
          "dup=second\r\n"
          "Empty=\r\n"
          "no equals sign\r\n"
          "[THEME_CONFIG]\r\n"
          "Later=section\r\n"
          "[Other]\r\n"
          "Before=other\r\n");
    const TProfileFile ini(Path());
    const QString s = QStringLiteral("theme_config");
    EXPECT_EQ(ini.Read(s, "spaced"), QString("some value"));
    EXPECT_EQ(ini.Read(s, "QUOTED"), QString("  kept blanks "));
    EXPECT_EQ(ini.Read(s, "Single"), QString("x"));
    EXPECT_EQ(ini.Read(s, "Half"), QString("\"open"));
    EXPECT_EQ(ini.Read(s, "DUP"), QString("first"));
    EXPECT_EQ(ini.Read(s, "Empty"), QString(""));
    EXPECT_EQ(ini.Read(s, "Later"), std::nullopt); // only the first section of the name is read
    EXPECT_EQ(ini.Read(s, "Before"), std::nullopt);
    EXPECT_EQ(ini.Read(s, "no equals sign"), std::nullopt);
    EXPECT_EQ(ini.Read("Other", "Before"), QString("other"));
    EXPECT_EQ(ini.ReadInteger(s, "Spaced", 5), 5);
    EXPECT_TRUE(ini.ReadBool(s, "Missing", true));

    const TProfileFile missing(dir.filePath("none.ini"));
    EXPECT_EQ(missing.ReadString(s, "Any", "default"), "default");
}

TEST_F(ProfileFile, WritingChangesOnlyItsLinesAndKeepsTheEncoding) {
    // A theme made on Windows: Windows-1252, LF line ends here, comments and other sections.
    Write("; caf\xe9\n[A]\nx=1\n\n[THEME_CONFIG]\nbackground=caf\xe9.png\nKeep = as it is \n\n[B]\ny=2\n");
    {
        TProfileFile ini(Path());
        EXPECT_EQ(ini.Read("THEME_CONFIG", "Background"), QString::fromUtf8("café.png"));
        ini.WriteString("THEME_CONFIG", "Background", QString::fromUtf8("thé.png"));
        ini.WriteInteger("THEME_CONFIG", "New", 7);
        ini.WriteBool("C", "Flag", true);
        ini.UpdateFile();
    }
    EXPECT_EQ(Bytes(),
              QByteArray("; caf\xe9\n[A]\nx=1\n\n[THEME_CONFIG]\nBackground=th\xe9.png\nKeep = as it is \n"
                         "New=7\n\n[B]\ny=2\n[C]\nFlag=1\n"));

    // A character Windows-1252 lacks makes the file UTF-8; a line break cannot add a line.
    {
        TProfileFile ini(Path());
        ini.WriteString("THEME_CONFIG", "Background", QString::fromUtf8("Жук.png\r\nBox_Width=9"));
        ini.UpdateFile();
    }
    const TProfileFile again(Path());
    EXPECT_EQ(again.Read("THEME_CONFIG", "Background"), QString::fromUtf8("Жук.pngBox_Width=9"));
    EXPECT_EQ(again.Read("A", "x"), QString("1"));
    EXPECT_TRUE(Bytes().startsWith("; caf\xc3\xa9\n"));

    // A new file: CR LF, and a byte-order mark stays where there was one.
    QFile::remove(Path());
    {
        TProfileFile ini(Path());
        ini.WriteString("THEME_CONFIG", "Background", "b.png");
        ini.UpdateFile();
    }
    EXPECT_EQ(Bytes(), QByteArray("[THEME_CONFIG]\r\nBackground=b.png\r\n"));
    Write("\xef\xbb\xbf[THEME_CONFIG]\r\nA=1\r\n");
    {
        TProfileFile ini(Path());
        EXPECT_EQ(ini.Read("THEME_CONFIG", "A"), QString("1"));
        ini.UpdateFile();
    }
    EXPECT_EQ(Bytes(), QByteArray("\xef\xbb\xbf[THEME_CONFIG]\r\nA=1\r\n"));
}

// A value written reads back as it was given: one that reading would trim or unquote goes in double
// quotes, and every other one is written exactly as it stands.
TEST_F(ProfileFile, ValuesWrittenReadBackAsGiven) {
    const struct {
        const char* value;
        const char* line;
    } cases[] = {
        {"Arial", "Name=Arial"},
        {"", "Name="},
        {"a b", "Name=a b"},
        {"\"open", "Name=\"open"},
        {"a\"b\"", "Name=a\"b\""},
        {"'", "Name='"},
        {"x\x01", "Name=\"x\x01\""},
        {"\tx", "Name=\"\tx\""},
        {" kept blanks ", "Name=\" kept blanks \""},
        {"'q'", "Name=\"'q'\""},
        {"\"\"", "Name=\"\"\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QFile::remove(Path());
        {
            TProfileFile ini(Path());
            ini.WriteString("A", "Name", QString::fromUtf8(c.value));
            ini.UpdateFile();
        }
        EXPECT_EQ(Bytes(), "[A]\r\n" + QByteArray(c.line) + "\r\n");
        EXPECT_EQ(TProfileFile(Path()).Read("A", "Name"), QString::fromUtf8(c.value));
    }
}

// Text that begins with what Windows-1252 writes as the bytes of a byte-order mark (a mark followed by
// bytes that are not UTF-8, read as Windows-1252), or whose Windows-1252 bytes would all be UTF-8, is
// written so that it reads back the same.
TEST_F(ProfileFile, TextWrittenBackReadsBackTheSame) {
    // Marks after the first are text: read as Windows-1252 (bytes that are no UTF-8), and in UTF-8.
    for (const QByteArray& bytes : {QByteArray("\xef\xbb\xbf\xef\xbb\xbf[THEME_CONFIG]\r\nName=caf\xe9\r\n"),
                                    QByteArray("\xef\xbb\xbf\xef\xbb\xbf\xef\xbb\xbf\x01\r\r[A]\rB=c\r")}) {
        Write(bytes);
        QString text;
        {
            TProfileFile ini(Path());
            text = ini.ToText();
            ini.UpdateFile();
        }
        EXPECT_EQ(TProfileFile(Path()).ToText(), text);
    }
    // Windows-1252 whose one byte that is not UTF-8 is written over: the rest would read as UTF-8.
    Write("[A]\r\nN=\xff\r\nF=\xc3\xa9\r\n");
    {
        TProfileFile ini(Path());
        ini.WriteString("A", "N", "1");
        ini.UpdateFile();
    }
    EXPECT_EQ(TProfileFile(Path()).Read("A", "F"), QString::fromUtf8("\xc3\x83\xc2\xa9"));
}

TEST_F(ProfileFile, ASaveIsOnTheDiskBeforeItReplacesTheFile) {
    Write("[THEME_CONFIG]\r\nBox_Width=300\r\n");
    TProfileFile ini(Path());
    ini.WriteInteger("THEME_CONFIG", "Box_Width", 640);
    SyncWatch watch;
    watch.Target = Path();
    g_syncWatch = &watch;
    ini.UpdateFile();
    g_syncWatch = nullptr;
    EXPECT_EQ(Bytes(), "[THEME_CONFIG]\r\nBox_Width=640\r\n");
    ASSERT_GE(watch.Calls, 1) << "never synced";
    EXPECT_EQ(watch.Synced, Bytes());
    EXPECT_EQ(watch.TargetAtSync, "[THEME_CONFIG]\r\nBox_Width=300\r\n");
}

// A theme file is read only up to a size no real one comes near; a larger one is the reader's error.
TEST_F(ProfileFile, AFileLargerThanTheLimitIsNotRead) {
    const QByteArray head = "[THEME_CONFIG]\r\nBox_Width=640\r\n;";
    for (const qint64 size : {kMaxProfileFileSize, kMaxProfileFileSize + 1, qint64{100} << 20}) {
        SCOPED_TRACE(size);
        Write(head + QByteArray(size - head.size(), 'x'));
        if (size <= kMaxProfileFileSize) {
            EXPECT_EQ(TProfileFile(Path()).ReadInteger("THEME_CONFIG", "Box_Width", 0), 640);
            continue;
        }
        try {
            TProfileFile ini(Path());
            ADD_FAILURE() << "read";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().startsWith("Cannot read file \"" + Path() + "\"."))
                << e.Message().toStdString();
        }
    }
}

TEST_F(ProfileFile, AFileThatCannotBeWrittenRaisesAndStaysAsItWas) {
    TProfileFile ini(dir.filePath("missing-folder/theme.ini"));
    ini.WriteString("THEME_CONFIG", "A", "1");
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().startsWith("Unable to write to " + dir.filePath("missing-folder/theme.ini")))
            << e.Message().toStdString();
    }
}

} // namespace
