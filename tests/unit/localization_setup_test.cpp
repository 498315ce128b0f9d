// The language set-up of start: which files are listed, which language is chosen, and the message
// texts read from it; and the shipped language files themselves.
#include "PeakMemory.h"
#include "core/Messages.h"
#include "core/data/tConfig.h"
#include "localization/LanguageSetup.h"
#include "localization/QLocalSource.h"
#include "localization_TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a temporary application folder with an empty "languages" subfolder and a source
// that holds only the built-in entry. The global AppConfig is put back afterwards.
class LanguageSetupTest : public ::testing::Test {
protected:
    // AppPath must point at the temporary folder before SetUpLanguages scans its "languages"
    // subfolder. ReleaseMessages resets the global texts so that a text loaded by an earlier test
    // cannot pass for a result. AddDefaultLanguage puts the built-in entry at index 0.
    void SetUp() override {
        saved = AppConfig;
        QDir(dir.path()).mkdir("languages");
        // The trailing slash matters because file paths are built by concatenation: index 3 below
        // must equal AppPath + "languages/e_equals.lng".
        AppConfig.AppPath = dir.path() + "/";
        AppConfig.LanguageIndex = 0;
        ReleaseMessages();
        AddDefaultLanguage(source);
    }
    // Only the three fields the tests change are restored. Messages are released again so that the
    // next test starts from the English defaults.
    void TearDown() override {
        AppConfig.AppPath = saved.AppPath;
        AppConfig.AppLanguage = saved.AppLanguage;
        AppConfig.LanguageIndex = saved.LanguageIndex;
        ReleaseMessages();
    }
    // Writes the bytes exactly as given, so the encodings and CRLF line ends are under the test's
    // control. It returns the written path.
    QString Lng(const QString& name, const QByteArray& bytes) {
        return WriteBytes(dir.filePath("languages/" + name), bytes);
    }
    // Shows each entry as "Name=base file name" so the expectations do not depend on the temporary
    // path. A name that holds "=" reads as "A=B=e_equals.lng".
    QStringList Names() const {
        QStringList names;
        for (const TQLanguageEntry& e : source.Languages())
            names += e.Name + "=" + QFileInfo(e.FileName).fileName();
        return names;
    }
    tConfig saved;
    // The temporary folder and every file written into it are removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
    TQLanguageSource source;
};

// The built-in entry stays first. The files follow, sorted by file name without regard to case, so
// "e_equals" comes before "English" because '_' sorts below 'n'. Files are skipped when their name
// is "english.lng", when their language reads as exactly "English" (a name in another case is
// kept), when they have another extension, or when they are folders. The broken file is not listed
// either. A ".LNG" extension in capitals still counts.
TEST_F(LanguageSetupTest, ListsTheInstalledFilesSortedAndSkipsEnglish) {
    const QByteArray generalOnly = "[General Settings]\r\n";
    Lng("english.lng", "[General Settings]\r\nLanguageName=Skipped by its file name\r\n");
    Lng("English.lng", "[General Settings]\r\nLanguageName=English upper\r\n");
    Lng("english_app_default.lng", "[General Settings]\r\nLanguageName=English\r\n");
    Lng("zulu.LNG", "[General Settings]\r\nLanguageName=\"isiZulu\"\r\n");
    Lng("b_lower.lng", "[General Settings]\r\nLanguageName=english\r\n");
    Lng("c_noname.lng", generalOnly);                              // names no language: English, skipped
    Lng("d_empty.lng", "[General Settings]\r\nLanguageName=\r\n"); // listed under an empty name
    Lng("e_equals.lng", "[General Settings]\r\nLanguageName=A=B\r\n");
    Lng("f_broken.lng", "\x01\x02garbage\xFF\r\n[General Settings\r\nLanguageName=Broken\r\n");
    Lng("notes.txt", "[General Settings]\r\nLanguageName=Text\r\n");
    QDir(dir.path()).mkdir("languages/g_folder.lng");

    AppConfig.AppLanguage = "isiZulu";
    // The quotes around "isiZulu" in the file are dropped, so the name matches AppLanguage and is
    // chosen.
    SetUpLanguages(source);
    EXPECT_EQ(Names(), QStringList({"English=english_app_default.lng", "english=b_lower.lng", "=d_empty.lng",
                                    "A=B=e_equals.lng", "English upper=English.lng", "isiZulu=zulu.LNG"}));
    EXPECT_EQ(source.GetLanguageFileName(3), AppConfig.AppPath + "languages/e_equals.lng");
    // Index 5 is the last entry in the sorted list, which is "isiZulu".
    EXPECT_EQ(AppConfig.LanguageIndex, 5);
}

// a.lng and b.lng carry the same name, and c.lng differs only in case. The match is case-sensitive
// and the last exact match wins, so index 2 (b.lng) is chosen and its Messages section is loaded.
TEST_F(LanguageSetupTest, ChoosesTheLastExactNameAndReadsThatFile) {
    Lng("a.lng", "[General Settings]\r\nLanguageName=Espa\xF1ol\r\n[Messages]\r\nstrFiles=Primero\r\n");
    Lng("b.lng", "[General Settings]\r\nLanguageName=Espa\xF1ol\r\n[Messages]\r\nstrFiles=Segundo\r\n");
    Lng("c.lng", "[General Settings]\r\nLanguageName=espa\xF1ol\r\n[Messages]\r\nstrFiles=Otro\r\n");
    AppConfig.AppLanguage = QStringLiteral("Español");
    SetUpLanguages(source);
    EXPECT_EQ(AppConfig.LanguageIndex, 2);
    EXPECT_EQ(source.ActiveLanguage(), 2);
    EXPECT_EQ(strFiles, "Segundo");

    // A name that matches nothing, and "English" (index 0 is never compared), keep the built-in entry.
    for (const char* language : {"Klingon", "English", ""}) {
        // A fresh source holds only the built-in entry, so nothing read from a file can match. The
        // empty name is also tried.
        TQLanguageSource other;
        AddDefaultLanguage(other);
        AppConfig.AppLanguage = language;
        AppConfig.LanguageIndex = 0;
        SetUpLanguages(other);
        EXPECT_EQ(AppConfig.LanguageIndex, 0) << language;
        EXPECT_EQ(strFiles, "Files") << language;
    }
}

// Section and key names match without regard to case. A bare value is trimmed on both sides, while
// a quoted one keeps its blanks. For a repeated key the last value wins. #13#10 joins quoted parts
// with CR LF. #999 keeps only its low byte: 999 = 3 × 256 + 231, and 231 is 0xE7.
TEST_F(LanguageSetupTest, MessagesComeFromTheFileOrTheirEnglishDefaults) {
    Lng("es.lng", "[General Settings]\r\nLanguageName=Test\r\n"
                  "[MESSAGES]\r\n"
                  "STRFILES=Archivos\r\n"
                  "strFolder=\r\n"
                  "strHours=\"\"\r\n"
                  "strMinutes=  minutos  \r\n"
                  "strWallpapersAdded=\" fondos a\xF1"
                  "adidos.\"\r\n"
                  "strWallpapersRemoved= fondos quitados.\r\n"
                  "strFormat=first\r\n"
                  "strFormat=last\r\n"
                  "strMsgAreYouSureExit=\"\xBFSalir?\"#13#10\"S\xED\"\r\n"
                  "strWallpapers=\"unbalanced\r\n"
                  "strDimension=\"\"#999#x\"\"\r\n");
    AppConfig.AppLanguage = "Test";
    SetUpLanguages(source);
    EXPECT_EQ(strFiles, "Archivos");
    // A key written with nothing after "=" gives an empty text rather than the English default;
    // two quotes with nothing between them do the same.
    EXPECT_EQ(strFolder, ""); // present but empty: empty, not the default
    EXPECT_EQ(strHours, "");
    EXPECT_EQ(strMinutes, "minutos");
    EXPECT_EQ(strWallpapersAdded, QStringLiteral(" fondos añadidos."));
    EXPECT_EQ(strWallpapersRemoved, "fondos quitados.");
    EXPECT_EQ(strFormat, "last");
    EXPECT_EQ(strMsgAreYouSureExit, QStringLiteral("¿Salir?\r\nSí"));
    // With the closing quote missing, the test expects the text without its opening quote and
    // without its last character.
    EXPECT_EQ(strWallpapers, "unbalance");
    EXPECT_EQ(strDimension, QString(QChar(0xE7)));
    // Keys the file lacks keep their defaults, leading blank and accent included.
    EXPECT_EQ(strWallpapersError, " Errors where found while trying to add to the list.");
    // Defaults hold non-ASCII text too, given as UTF-16 in the MessageTexts table.
    EXPECT_EQ(strFileNotExist, QStringLiteral("File doesn\u00B4t exist:"));
}

// The "languages" folder is empty here, so the built-in language's file does not exist. Each
// MessageText pairs a key with the global it fills and its UTF-16 default.
TEST_F(LanguageSetupTest, MissingOrUnreadableLanguageFilesGiveEnglish) {
    // The built-in file is missing here: every text is its default.
    SetUpLanguages(source);
    for (const MessageText& m : MessageTexts) EXPECT_EQ(*m.Text, QString::fromUtf16(m.Default)) << m.Key;

    ReleaseMessages();
    // A folder named like a language file cannot be read as a file. Choosing it still activates
    // index 1, and every text falls back to its default.
    QDir(dir.path()).mkdir("languages/locked.lng");
    TQLanguageSource other;
    AddDefaultLanguage(other);
    other.AddLanguage("Locked", dir.filePath("languages/locked.lng"));
    AppConfig.LanguageIndex = 1;
    LoadMessages(other);
    EXPECT_EQ(other.ActiveLanguage(), 1);
    EXPECT_EQ(strNoItemsInList, "There are no wallpapers in the list");
}

// A language file is listed from its first lines, however large it is, and one past the size limit is
// not a language file at all: not listed, and read as empty when it is chosen anyway.
TEST_F(LanguageSetupTest, NamesComeFromTheHeadOfAFileAndOversizedFilesAreRefused) {
    // Appends quoted caption lines of 124 bytes after the head until the size is reached. The
    // result is therefore the requested size or at most 123 bytes more.
    auto padded = [](const QByteArray& head, qint64 size) {
        QByteArray bytes = head + "[frmConfig]\r\n";
        const QByteArray line = "lblPosition.Caption=\"" + QByteArray(100, 'p') + "\"\r\n";
        while (bytes.size() < size) bytes += line;
        return bytes;
    };
    const QByteArray head = "[General Settings]\r\nLanguageName=Gross\r\nFontCharSet=RUSSIAN_CHARSET\r\n"
                            "[Messages]\r\nstrNoItemsInList=\"big\"\r\n";
    // 12 << 20 is 12,582,912 bytes (12 MiB). The test expects this to be within the size limit,
    // since the file is read whole when chosen.
    const QString large = Lng("large.lng", padded(head, 12 << 20));
    Lng("oversized.lng", padded(head, kLanguageFileSizeLimit + 1));
    Lng("russian.lng", "[General Settings]\r\nLanguageName=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n"
                       "FontCharSet=RUSSIAN_CHARSET\r\n");

    {
        // PeakGrowth measures the memory peak inside this block. Staying under 4 MiB for a 12 MiB
        // file means only the head of the file was read.
        const PeakGrowth memory;
        EXPECT_EQ(ReadLanguageName(large), "Gross");
        EXPECT_LT(memory.MiB(), 4) << "the whole file was read";
    }
    AppConfig.AppLanguage = "Gross";
    // The oversized file is missing from the list. The Russian name is read according to the
    // file's FontCharSet, as the expected entry shows.
    SetUpLanguages(source);
    EXPECT_EQ(Names(), QStringList({"English=english_app_default.lng", "Gross=large.lng",
                                    QStringLiteral("Русский") + "=russian.lng"}));
    EXPECT_EQ(strNoItemsInList, "big"); // a large file within the limit is read whole when chosen

    ReleaseMessages();
    TQLanguageSource other;
    AddDefaultLanguage(other);
    other.AddLanguage("Oversized", dir.filePath("languages/oversized.lng"));
    AppConfig.LanguageIndex = 1;
    // Chosen by index even though it was never listed, the oversized file is read as empty, so the
    // default text stays.
    LoadMessages(other);
    EXPECT_EQ(strNoItemsInList, "There are no wallpapers in the list");
}

// The files the program ships: English holds exactly the built-in texts, in their order; Spanish
// translates every message and every tray menu caption.
TEST(ShippedLanguageFiles, EnglishMatchesTheDefaultsAndSpanishIsComplete) {
    // KELBO_SOURCE_DIR points at the source tree, so the files checked here are the shipped ones,
    // not copies.
    const QString folder = QStringLiteral(KELBO_SOURCE_DIR "/data/languages/");
    const TQLanguageFile english(folder + kDefaultLanguageFile);
    const TQLanguageFile spanish(folder + "spanish.lng");
    EXPECT_EQ(ReadLanguageName(folder + kDefaultLanguageFile), "English");
    EXPECT_EQ(ReadLanguageName(folder + "spanish.lng"), QStringLiteral("Español"));
    // Every text, in the order the program reads them, and no other.
    QStringList keys;
    for (const MessageText& m : MessageTexts) keys << QString::fromLatin1(m.Key);
    // ReadSection gives the key names in file order, so equality rules out keys that are extra,
    // missing or out of order.
    EXPECT_EQ(english.ReadSection("Messages"), keys);
    for (const MessageText& m : MessageTexts) {
        EXPECT_EQ(english.ReadString("Messages", m.Key, "(missing)"), QString::fromUtf16(m.Default)) << m.Key;
        const QString es = spanish.ReadString("Messages", m.Key, "(missing)");
        EXPECT_NE(es, "(missing)") << m.Key;
        // A Spanish value equal to the English default counts as untranslated.
        EXPECT_NE(es, QString::fromUtf16(m.Default)) << m.Key;
    }
    // These English texts begin with a blank, as the strWallpapersError default shows, and the
    // translations must keep it.
    for (const char* leading : {"strWallpapersAdded", "strWallpapersRemoved", "strWallpapersError"})
        EXPECT_TRUE(spanish.ReadString("Messages", leading, "").startsWith(' ')) << leading;
    EXPECT_EQ(english.ReadSection("frmMain").size(), 18);
    // Spanish must have the same frmMain key names in the same order as English.
    EXPECT_EQ(spanish.ReadSection("frmMain"), english.ReadSection("frmMain"));
    EXPECT_EQ(spanish.ReadString("frmMain", "mnuExit.Caption", ""), "Salir");
}

} // namespace
