// The language file: the stored value form, comma text, the INI layout rules, code pages, and
// writing that keeps what it did not change.
#include "localization/QLocal.h"
#include "localization_TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ValueCase {
    const char16_t* Text;
    const char16_t* Stored;
};

TEST(LanguageValue, EncodesAndDecodesBackTheStoredForm) {
    const ValueCase cases[] = {
        {u"a\r\nb", u"\"a\"#13#10\"b\""},
        {u"", u"\"\""},
        {u"\tx", u"\"\"#9\"x\""},
        {u"x\t", u"\"x\"#9\"\""},
        {u"say \"hi\"", u"\"say \"\"hi\"\"\""},
        {u"Nearest,Bilinear", u"\"Nearest,Bilinear\""},
        {u"File doesn\u00B4t exist:", u"\"File doesn\u00B4t exist:\""},
        {u" Wallpapers where added to the list.", u"\" Wallpapers where added to the list.\""},
        // A "#" after a quote would start codes: it is a code itself.
        {u"#1", u"\"\"#35\"1\""},
        {u"a\"#b", u"\"a\"\"\"#35\"b\""},
        {u"\t#", u"\"\"#9#35\"\""},
        {u"a#b", u"\"a#b\""},
    };
    for (const ValueCase& c : cases) {
        const QString text = QString::fromUtf16(c.Text);
        EXPECT_EQ(EncodeLanguageValue(text), QString::fromUtf16(c.Stored)) << text.toStdString();
        EXPECT_EQ(DecodeLanguageValue(EncodeLanguageValue(text)), text) << text.toStdString();
    }
}

TEST(LanguageValue, DecodesWhatTranslatorsWrite) {
    const ValueCase cases[] = {
        {u"Files", u"Files"},                // no quote, no codes: unchanged
        {u"  a b ", u"  a b "},              // blanks are the file reader's business
        {u"abc", u"\"abc\" trailing"},       // text after the closing quote is dropped
        {u"ab", u"\"abc"},                   // no closing quote: the last character goes
        {u"\"", u"\""},                      // one character is left alone
        {u"", u"\"\""},                      //
        {u"a\nb", u"\"a\"#x#10\"b\""},       // a code that is no number adds nothing
        {u"a\nb", u"\"a\"##10\"b\""},        // nor does an empty one
        {u"a\r\nb", u"\"a\"#13#10   \"b\""}, // blanks after the codes
        {u"a\r\nb", u"\"a\"#13#  10\"b\""},  // the rest is trimmed after each code
        {u"aAb", u"\"a\"#321\"b\""},         // only the low eight bits count
        {u"a\u00E9b", u"\"a\"#233\"b\""},    // a code of 128 or more is a byte of the page
        {u"ab", u"\"a\"#99999999999\"b\""},  // too large for a number: nothing
        {u"a1", u"\"a\"#13"}, // codes without a closing quote stay text, then the open quote drops "3"
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(DecodeLanguageValue(QString::fromUtf16(c.Stored)), QString::fromUtf16(c.Text))
            << QString::fromUtf16(c.Stored).toStdString();
}

TEST(LanguageValue, ReadsCodesAsBytesOfTheFilesPage) {
    // Byte 0xE9 is "é" in Windows-1252 and "й" in Windows-1251.
    EXPECT_EQ(DecodeLanguageValue(QStringLiteral("\"\"#233\"\""), TQCodePage::ForCharset(204)),
              QStringLiteral("й"));
    EXPECT_EQ(DecodeLanguageValue(QStringLiteral("\"\"#128\"\"")), QString(QChar(0x20AC)));
}

// A value of many codes (a hostile file) decodes in one pass: four times the codes take about four
// times as long, not sixteen. (The least of several runs, so that the machine's noise does not count.)
TEST(LanguageValue, ManyCodesCostAboutWhatReadingThemCosts) {
    auto codes = [](int count) {
        QString value = QStringLiteral("\"a\"");
        for (int i = 0; i < count; ++i) value += QStringLiteral("#35");
        return value + QStringLiteral("\"b\"");
    };
    auto leastMs = [](const QString& value, QString& decoded) {
        double least = 1e300;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            decoded = DecodeLanguageValue(value);
            least = std::min(least, timer.nsecsElapsed() / 1e6);
        }
        return least;
    };
    QString small, large;
    const QString smallValue = codes(25000), largeValue = codes(100000);
    // The two sizes take turns, so that a busy moment of the machine falls on both alike.
    double smallMs = 1e300, largeMs = 1e300;
    for (int turn = 0; turn < 4; ++turn) {
        smallMs = std::min(smallMs, leastMs(smallValue, small));
        largeMs = std::min(largeMs, leastMs(largeValue, large));
    }
    EXPECT_LT(largeMs, 8 * smallMs) << smallMs << " ms for 25,000 codes, " << largeMs << " ms for 100,000";
    EXPECT_EQ(large, "a" + QString(100000, QLatin1Char('#')) + "b");
}

TEST(CommaText, SplitsAndJoinsAsTheListForm) {
    struct Case {
        const char16_t* Text;
        QStringList Items;
    };
    const Case splits[] = {
        {u"Nearest,Bilinear,Bicubic", {"Nearest", "Bilinear", "Bicubic"}},
        {u"Do nothing", {"Do", "nothing"}}, // an unquoted item ends at a blank
        {u"\"Do nothing\",Next", {"Do nothing", "Next"}},
        {u"\"a \"\"b\"\"\",c", {"a \"b\"", "c"}},
        {u"a,,b", {"a", "", "b"}},
        {u"a,", {"a", ""}}, // a comma at the very end adds an empty item
        {u"  a ,  b  ", {"a", "b"}},
        {u"\"\"", {""}},
        {u"", {}},
    };
    for (const Case& c : splits)
        EXPECT_EQ(SplitCommaText(QString::fromUtf16(c.Text)), c.Items)
            << QString::fromUtf16(c.Text).toStdString();

    EXPECT_EQ(JoinCommaText({"Nearest", "Bilinear"}), "Nearest,Bilinear");
    EXPECT_EQ(JoinCommaText({"Do nothing", "a\"b", "x,y", ""}), "\"Do nothing\",\"a\"\"b\",\"x,y\",");
    EXPECT_EQ(JoinCommaText({""}), "\"\"");
    EXPECT_EQ(JoinCommaText({}), "");
    for (const QStringList& items : {QStringList{"Do nothing", "a\"b", "", "x,y"}, QStringList{""}})
        EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
}

class LanguageFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(LanguageFileTest, ReadsByTheLayoutRules) {
    const QString path = WriteBytes(Path("rules.lng"), "ignored=before any section\r\n"
                                                       "[ frmConfig ]\n"
                                                       "  lblA.Caption  =   Files  \r"
                                                       "; a comment\r\n"
                                                       "lblB.Caption=a; b\r\n"
                                                       "a line without equals\r\n"
                                                       "lblC.Caption=first\r\n"
                                                       "LBLC.CAPTION=last\r\n"
                                                       "lblD.Caption=x=y\r\n"
                                                       "\x01lblE.Caption=\"quoted\"\x01\r\n"
                                                       "[Other]\r\n"
                                                       "only=in the first copy\r\n"
                                                       "[other]\r\n"
                                                       "k=second\r\n"
                                                       "[Cut]\r\n"
                                                       "k=v\0[Hidden]\r\nk=behind the zero byte\r\n");
    const TQLanguageFile file(path);
    struct Case {
        const char* Section;
        const char* Key;
        const char* Value;
    };
    const Case cases[] = {
        {"FRMCONFIG", "lblA.Caption", "Files"},
        {"frmConfig", "lblb.caption", "a; b"},
        {"frmConfig", "lblC.Caption", "last"},
        {"frmConfig", "lblD.Caption", "x=y"},
        {"frmConfig", "lblE.Caption", "quoted"},
        {"frmConfig", "a line without equals", "(default)"},
        {"frmConfig", "ignored", "(default)"},
        {"Other", "only", "(default)"}, // only the last section of a name is found
        {"OTHER", "k", "second"},
        {"Cut", "k", "v"},
        {"Hidden", "k", "(default)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(file.ReadString(c.Section, c.Key, "(default)"), c.Value) << c.Section << " " << c.Key;

    QStringList values{"kept=already there"};
    file.ReadSectionValues("frmconfig", values);
    EXPECT_EQ(values, QStringList({"kept=already there", "lblA.Caption=Files", "lblB.Caption=a; b",
                                   "lblC.Caption=last", "lblD.Caption=x=y", "lblE.Caption=quoted"}));
}

TEST_F(LanguageFileTest, ReadSectionValuesLeavesOutEmptyValues) {
    const QString path = WriteBytes(Path("empty.lng"), "[S]\r\na=\r\nb=\"\"\r\nc=1\r\na=\r\n");
    QStringList values;
    TQLanguageFile(path).ReadSectionValues("S", values);
    EXPECT_EQ(values, QStringList{"c=1"});
}

TEST_F(LanguageFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
    const QString path = Path("new.lng");
    TQLanguageFile file(path);
    EXPECT_EQ(file.ReadString("S", "k", "\"dflt\" x"), "dflt"); // the default is decoded too
    EXPECT_FALSE(QFile::exists(path));
    file.WriteString("Messages", "strFiles", "Archivos");
    EXPECT_EQ(ReadBytes(path), QByteArray("[Messages]\r\nstrFiles=\"Archivos\"\r\n\r\n"));
}

TEST_F(LanguageFileTest, WritingKeepsWhatItDidNotChange) {
    const QString path = WriteBytes(Path("keep.lng"), "; comment\r\n"
                                                      "[General Settings]\r\n"
                                                      "LanguageName=Espa\xF1ol\r\n"
                                                      "[frmMain]\r\n"
                                                      "broken line\r\n"
                                                      "mnuExit.Caption=\"Salir\"\r\n"
                                                      "mnuAbout.Caption=Acerca\r\n"
                                                      "[frmMain]\r\n"
                                                      "mnuExit.Caption=Fin\r\n");
    TQLanguageFile file(path);
    file.WriteString("FRMMAIN", "mnuExit.Caption", "Terminar");
    file.WriteString("frmMain", "mnuNew.Caption", "a\r\nb");
    file.WriteString("Messages", "strFiles", "Archivos");
    EXPECT_EQ(ReadBytes(path), QByteArray("[General Settings]\r\nLanguageName=Espa\xF1ol\r\n\r\n"
                                          "[frmMain]\r\nbroken line\r\nmnuExit.Caption=\"Salir\"\r\n"
                                          "mnuAbout.Caption=Acerca\r\n\r\n"
                                          "[frmMain]\r\nmnuExit.Caption=\"Terminar\"\r\n"
                                          "mnuNew.Caption=\"a\"#13#10\"b\"\r\n\r\n"
                                          "[Messages]\r\nstrFiles=\"Archivos\"\r\n\r\n"));
    // Erasing the found copy makes the earlier one visible again.
    file.EraseSection("frmMain");
    EXPECT_EQ(TQLanguageFile(path).ReadString("frmMain", "mnuExit.Caption", ""), "Salir");
    file.EraseSection("not there");
    EXPECT_EQ(TQLanguageFile(path).ReadString("frmMain", "mnuAbout.Caption", ""), "Acerca");
}

TEST_F(LanguageFileTest, DecodesTheBytesByTheFilesCharacterSet) {
    // Windows-1251 bytes of "Русский" and "Файл".
    const QByteArray cyrillic =
        "[General Settings]\r\nFontCharSet=russian_charset\r\nLanguageName=\xD0\xF3\xF1\xF1\xEA\xE8\xE9\r\n"
        "[Messages]\r\nstrFiles=\"\xD4\xE0\xE9\xEB\"\r\n";
    TQLanguageFile ru(WriteBytes(Path("ru.lng"), cyrillic));
    EXPECT_EQ(ru.ReadString("General Settings", "LanguageName", ""), QStringLiteral("Русский"));
    ru.WriteString("Messages", "strFolder", QStringLiteral("Папка é"));
    // Written back in the same page; what it cannot hold becomes "?".
    EXPECT_TRUE(ReadBytes(Path("ru.lng")).contains("strFolder=\"\xCF\xE0\xEF\xEA\xE0 ?\""));
    EXPECT_TRUE(ReadBytes(Path("ru.lng")).contains("strFiles=\"\xD4\xE0\xE9\xEB\""));

    // Shift-JIS: the second byte of "ソ" (83 5C) must not be taken for a character of its own.
    const QByteArray japanese = "[General Settings]\r\nFontCharSet=SHIFTJIS_CHARSET\r\n[M]\r\nk=\x83\x5C\r\n";
    EXPECT_EQ(TQLanguageFile(WriteBytes(Path("ja.lng"), japanese)).ReadString("M", "k", ""),
              QStringLiteral("ソ"));

    // Without a character set the bytes are Windows-1252; bytes that are not UTF-8 are no error.
    const QByteArray western = "[M]\r\nstrFileNotExist=File doesn\xB4t exist:\r\neuro=\x80\x81\r\n";
    TQLanguageFile plain(WriteBytes(Path("west.lng"), western));
    EXPECT_EQ(plain.ReadString("M", "strFileNotExist", ""), QStringLiteral("File doesn\u00B4t exist:"));
    plain.WriteString("M", "other", "x");
    EXPECT_TRUE(ReadBytes(Path("west.lng")).contains("euro=\x80\x81\r\n"));

    // A file saved as UTF-8 with a byte-order mark is read as UTF-8 and stays so.
    TQLanguageFile utf8(WriteBytes(Path("utf8.lng"), "\xEF\xBB\xBF[M]\r\nk=Espa\xC3\xB1ol\r\n"));
    EXPECT_EQ(utf8.ReadString("M", "k", ""), QStringLiteral("Español"));
    utf8.WriteString("M", "j", QStringLiteral("ñ"));
    EXPECT_EQ(ReadBytes(Path("utf8.lng")),
              QByteArray("\xEF\xBB\xBF[M]\r\nk=Espa\xC3\xB1ol\r\nj=\"\xC3\xB1\"\r\n\r\n"));
}

TEST_F(LanguageFileTest, UnreadableAndUnwritableFilesRaiseInOutErrors) {
    // A folder where the file should be cannot be read as one.
    QDir(dir.path()).mkdir("folder.lng");
    EXPECT_THROW(TQLanguageFile(Path("folder.lng")), EInOutError);

    TQLanguageFile file(Path("missing/sub/x.lng"));
    try {
        file.WriteString("S", "k", "v");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("x.lng")) << e.what();
    }
    EXPECT_EQ(file.ReadString("S", "k", ""), "v"); // the change stays in memory
}

TEST(ProfileRead, StripsOneQuotePairAndTakesTheFirstOccurrence) {
    QTemporaryDir dir;
    const QString path =
        WriteBytes(dir.filePath("p.lng"), "[General Settings]\r\nLanguageName=\"Espa\xF1ol\"\r\n"
                                          "LanguageName=Second\r\nQuoted='x'\r\nCoded=\"a\"#9\"b\"\r\n");
    EXPECT_EQ(ReadProfileString(path, "general settings", "LANGUAGENAME", "English"),
              QStringLiteral("Español"));
    EXPECT_EQ(ReadProfileString(path, "General Settings", "Quoted", ""), "x");
    EXPECT_EQ(ReadProfileString(path, "General Settings", "Coded", ""), "a\"#9\"b"); // no codes decoded
    EXPECT_EQ(ReadProfileString(path, "General Settings", "Absent", "English"), "English");
    EXPECT_EQ(ReadProfileString(dir.filePath("none.lng"), "General Settings", "LanguageName", "English"),
              "English");
}

TEST(Charsets, NamesAndNumbers) {
    EXPECT_EQ(CharsetFromName("russian_charset"), 204);
    EXPECT_EQ(CharsetFromName("OEM_CHARSET"), 255);
    EXPECT_EQ(CharsetFromName("RUSSIAN"), DEFAULT_CHARSET);
    EXPECT_EQ(CharsetFromName(""), DEFAULT_CHARSET);
    EXPECT_EQ(CharsetToName(77), "MAC_CHARSET");
    EXPECT_EQ(CharsetToName(99), "DEFAULT_CHARSET");
}

} // namespace
