// A theme's file read into a record and a record written into one: each key reaches the entry of its
// own id, numbers outside their ranges are refused under their labels, pictures are found in the
// theme's folder or by their paths, and what is written reads back the same.
#include "DefaultMessages.h"
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/themes/ProfileFile.h"
#include "core/themes/ThemeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary folder with a theme folder named Trip inside it. The working
// folder is put back afterwards because one test changes it.
class ThemeFile : public ::testing::Test {
protected:
    void SetUp() override {
        // This runs before any read, so the fault texts the tests compare, such as "Invalid
        // number.", come from the same messages in every test.
        SetDefaultMessages();
        // If the temporary folder could not be made, every path below would be meaningless, so the
        // test stops here.
        ASSERT_TRUE(dir.isValid());
    }
    // DefaultsRefusalsAndEdges changes the working folder with QDir::setCurrent, so it is restored
    // here. Without this, later tests would look for relative pictures from inside the theme
    // folder.
    void TearDown() override { QDir::setCurrent(m_startFolder); }
    // The trailing separator matters: file names are appended straight onto this folder, so
    // Folder() + "bg.png" is a path inside Trip.
    QString Folder() const { return dir.path() + QStringLiteral("/Trip/"); }
    // Each call overwrites theme.ini, so a read inside a loop sees only that case's text. It
    // returns what ReadThemeFile makes of the folder; that is nullopt when there is no theme file,
    // as the Empty folder below shows.
    std::optional<ThemeRecord> Read(const QByteArray& ini) const {
        WriteFile(Folder() + QStringLiteral("theme.ini"), ini);
        return ReadThemeFile(Folder());
    }
    // This uses EXPECT rather than ASSERT because a function that returns a value cannot use
    // ASSERT. A failed open records a failure and gives empty text.
    static QString Text(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    // The faults of a record, in the table's order.
    static QStringList Faults(const ThemeRecord& theme) {
        // Entries with an empty fault are skipped, so a cleanly read record gives an empty list.
        QStringList faults;
        for (const ThemeEntry& entry : theme.Entries)
            if (!entry.Fault.isEmpty()) faults += entry.Fault;
        return faults;
    }

    // The temporary folder and everything written under it are removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
    // This is captured when the fixture is built, before SetUp, so it holds the working folder as
    // it was before any test changed it.
    QString m_startFolder = QDir::currentPath();
};

// A theme with one key set: that key's own entry takes the value, and every other entry is what a theme
// without keys reads. A key read into another key's entry fails here.
TEST_F(ThemeFile, EachKeyReadsIntoTheEntryOfItsOwnId) {
    // The Background and Background_currentday lines below name this file, so it must exist for
    // those keys to be read without a fault.
    WriteFile(Folder() + QStringLiteral("bg.png"));
    // This is a section with no keys. It is the baseline that every untouched entry is compared
    // against.
    const std::optional<ThemeRecord> none = Read("[THEME_CONFIG]\r\n");
    ASSERT_TRUE(none.has_value());
    using K = ThemeKeyId;
    const struct {
        K id;
        const char* line;
        int number;       // for numbers and booleans
        const char* text; // for pictures (below the theme's folder), faces and charsets
    } keys[] = {
        {K::Background, "Background=bg.png", 0, "bg.png"},
        {K::BackgroundCurrentDay, "Background_currentday=bg.png", 0, "bg.png"},
        {K::MarginHorizontal, "Margin_horizontal=11", 11, nullptr},
        {K::MarginVertical, "Margin_vertical=12", 12, nullptr},
        {K::BoxWidth, "Box_Width=301", 301, nullptr},
        {K::BoxHeight, "Box_Height=202", 202, nullptr},
        {K::Position, "Position=3", 3, nullptr},
        {K::Header, "Header=1", 1, nullptr},
        {K::HeaderAlign, "Header_align=2", 2, nullptr},
        {K::Shadow, "Shadow=0", 0, nullptr},
        {K::ShadowOffset, "Shadow_offset=4", 4, nullptr},
        {K::ShadowDirection, "Shadow_direction=3", 3, nullptr},
        {K::WeekBegins, "Week_begins=1", 1, nullptr},
        {K::MonthYearName, "Font_monthyear_name=Face A", 0, "Face A"},
        {K::MonthYearSize, "Font_monthyear_size=20", 20, nullptr},
        {K::MonthYearColor, "Font_monthyear_color=100", 100, nullptr},
        {K::MonthYearBold, "Font_monthyear_bold=1", 1, nullptr},
        {K::MonthYearItalic, "Font_monthyear_italic=1", 1, nullptr},
        {K::MonthYearCharset, "Font_monthyear_charset=GREEK_CHARSET", 0, "GREEK_CHARSET"},
        {K::WeekDaysName, "Font_weekdays_name=Face B", 0, "Face B"},
        {K::WeekDaysSize, "Font_weekdays_size=21", 21, nullptr},
        {K::WeekDaysColor, "Font_weekdays_color=200", 200, nullptr},
        {K::WeekDaysBold, "Font_weekdays_bold=1", 1, nullptr},
        {K::WeekDaysItalic, "Font_weekdays_italic=1", 1, nullptr},
        {K::WeekDaysCharset, "Font_weekdays_charset=RUSSIAN_CHARSET", 0, "RUSSIAN_CHARSET"},
        {K::MonthDaysName, "Font_monthdays_name=Face C", 0, "Face C"},
        {K::MonthDaysSize, "Font_monthdays_size=22", 22, nullptr},
        {K::MonthDaysColor, "Font_monthdays_color=300", 300, nullptr},
        {K::MonthDaysBold, "Font_monthdays_bold=1", 1, nullptr},
        {K::MonthDaysItalic, "Font_monthdays_italic=1", 1, nullptr},
        {K::CurrentDayName, "Font_currentday_name=Face D", 0, "Face D"},
        {K::CurrentDaySize, "Font_currentday_size=23", 23, nullptr},
        {K::CurrentDayColor, "Font_currentday_color=400", 400, nullptr},
        {K::CurrentDayBold, "Font_currentday_bold=1", 1, nullptr},
        {K::CurrentDayItalic, "Font_currentday_italic=1", 1, nullptr},
        {K::InnerPositionX, "Inner_Position_X=5", 5, nullptr},
        {K::InnerPositionY, "Inner_Position_Y=6", 6, nullptr},
    };
    // The row count must equal kThemeKeyCount, so a key added to the theme table without a row
    // here fails at this point.
    ASSERT_EQ(std::size(keys), static_cast<size_t>(kThemeKeyCount));
    for (const auto& k : keys) {
        SCOPED_TRACE(k.line);
        // Each key is read on its own, in a file holding only the section line and that key's
        // line, both ending in CR LF.
        const std::optional<ThemeRecord> one = Read(QByteArray("[THEME_CONFIG]\r\n") + k.line + "\r\n");
        ASSERT_TRUE(one.has_value());
        const ThemeEntry& entry = (*one)[k.id];
        EXPECT_EQ(entry.Fault, "");
        // A picture is stored as the theme folder plus its name: "bg.png" read from Trip becomes
        // Folder() + "bg.png".
        if (KeyOf(k.id).Kind == ThemeValue::Picture)
            EXPECT_EQ(entry.Text, Folder() + QLatin1String(k.text));
        else if (k.text)
            EXPECT_EQ(entry.Text, QLatin1String(k.text));
        else
            EXPECT_EQ(entry.Number, k.number);
        // Every other entry must match the baseline in number, text and fault. This catches a key
        // that is read into a neighbouring key's entry.
        for (const ThemeKey& other : kThemeKeys) {
            if (other.Id == k.id) continue;
            SCOPED_TRACE(other.Name);
            EXPECT_EQ((*one)[other.Id].Number, (*none)[other.Id].Number);
            EXPECT_EQ((*one)[other.Id].Text, (*none)[other.Id].Text);
            EXPECT_EQ((*one)[other.Id].Fault, (*none)[other.Id].Fault);
        }
    }
}

TEST_F(ThemeFile, DefaultsRefusalsAndEdges) {
    const QString inv = QStringLiteral("Invalid number.");
    WriteFile(Folder() + QStringLiteral("bg.png"));
    using K = ThemeKeyId;
    // An unparsable number keeps its default without a fault; for example, Box_Height=abc still
    // reads 200. A number outside its range is a fault; for example, Position=9 is one. Only the
    // keys listed in a case are checked.
    const struct {
        const char* name;
        QByteArray ini;
        // Faults must match exactly and follow the table's order, not the file's. For example,
        // Margin_vertical comes after Header in the file but is listed first here.
        QStringList faults;
        std::vector<std::pair<K, int>> numbers;
        std::vector<std::pair<K, QString>> texts;
    } cases[] = {
        {"no keys: the defaults",
         "[THEME_CONFIG]\r\n",
         {"The theme background not set."},
         {{K::MarginHorizontal, 0},
          {K::MarginVertical, 0},
          {K::BoxWidth, 300},
          {K::BoxHeight, 200},
          {K::Position, 8},
          {K::Header, 0},
          {K::HeaderAlign, 0},
          {K::Shadow, 1},
          {K::ShadowOffset, 1},
          {K::ShadowDirection, 0},
          {K::WeekBegins, 0},
          {K::MonthYearSize, 12},
          {K::MonthYearColor, 255},
          {K::MonthYearBold, 0},
          {K::MonthYearItalic, 0},
          {K::WeekDaysSize, 12},
          {K::WeekDaysColor, 65280},
          {K::MonthDaysSize, 12},
          {K::MonthDaysColor, 16777215},
          {K::CurrentDaySize, 12},
          {K::CurrentDayColor, 65535},
          {K::CurrentDayItalic, 0},
          {K::InnerPositionX, 0},
          {K::InnerPositionY, 0}},
         {{K::Background, ""},
          {K::BackgroundCurrentDay, ""},
          {K::MonthYearName, "Arial"},
          {K::WeekDaysName, "Arial"},
          {K::MonthDaysName, "Arial"},
          {K::CurrentDayName, "Arial"},
          {K::MonthYearCharset, "ANSI_CHARSET"},
          {K::WeekDaysCharset, "ANSI_CHARSET"}}},
        {"out of range numbers, in the table's order",
         "[THEME_CONFIG]\r\nBackground=bg.png\r\nPosition=9\r\nWeek_begins=2\r\nFont_monthdays_color=-1\r\n"
         "Font_currentday_size=101\r\nHeader=3\r\nShadow_direction=4\r\nMargin_vertical=-5\r\n"
         "Inner_Position_Y=-1\r\n",
         {"[Margin_vertical] " + inv, "[Position] " + inv, "[Header] " + inv, "[Shadow_direction] " + inv,
          "[Week_begins] " + inv, "[Font_monthdays_color] " + inv, "[Font_currentday_size] " + inv,
          "[Inner_position_Y] " + inv},
         {},
         {}},
        {"edges taken: offset 0, position 8, hexadecimal, letters, words, key case",
         "[theme_config]\r\nbackground=bg.png\r\nPOSITION=8\r\nShadow_offset=0\r\nBox_Width=0x190\r\n"
         "Box_Height=abc\r\nShadow=yes\r\nFont_monthyear_bold=2\r\nFont_weekdays_bold=0\r\n"
         "inner_position_x=7\r\nINNER_POSITION_Y=0X10\r\nMargin_horizontal=  \"33\"  \r\n",
         {},
         {{K::Position, 8},
          {K::ShadowOffset, 0},
          {K::BoxWidth, 400},
          {K::BoxHeight, 200},
          {K::Shadow, 1},
          {K::MonthYearBold, 1},
          {K::WeekDaysBold, 0},
          {K::InnerPositionX, 7},
          {K::InnerPositionY, 16},
          {K::MarginHorizontal, 33}},
         {}},
        {"pictures missing: the background's fault, the current day's none",
         "[THEME_CONFIG]\r\nBackground=gone.png\r\nBackground_currentday=gone.png\r\n",
         {"The theme background file doesn't exist."},
         {},
         {{K::Background, ""}, {K::BackgroundCurrentDay, ""}}},
        {"a path whose only separator is its first character is a path, not a name in the theme's folder",
         "[THEME_CONFIG]\r\nBackground=/bg.png\r\nBackground_currentday=\\bg.png\r\n",
         {"The theme background file doesn't exist."},
         {},
         {{K::Background, ""}, {K::BackgroundCurrentDay, ""}}},
    };
    // Each case rewrites theme.ini and reads it on its own, so no case's values carry into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ThemeRecord> theme = Read(c.ini);
        ASSERT_TRUE(theme.has_value());
        // The lists are compared whole, so an extra, missing or reordered fault fails.
        EXPECT_EQ(Faults(*theme), c.faults);
        for (const auto& [key, number] : c.numbers)
            EXPECT_EQ((*theme)[key].Number, number) << KeyOf(key).Name;
        for (const auto& [key, text] : c.texts) EXPECT_EQ((*theme)[key].Text, text) << KeyOf(key).Name;
    }

    // A picture with a folder part is looked for from the working folder, not in the theme's.
    WriteFile(Folder() + QStringLiteral("sub/today.png"));
    // sub/today.png exists under Trip, but at this point the working folder is the one the test
    // started in.
    const QByteArray relative = "[THEME_CONFIG]\r\nBackground_currentday=sub/today.png\r\n";
    // The path has a folder part, so it is looked up from the working folder. It is not found
    // there, so the entry is empty.
    EXPECT_EQ((*Read(relative))[K::BackgroundCurrentDay].Text, "");
    QDir::setCurrent(Folder());
    // Once the working folder is the theme folder, the same line finds the file. The text stays as
    // written, relative, without the theme folder in front.
    EXPECT_EQ((*Read(relative))[K::BackgroundCurrentDay].Text, "sub/today.png");

    // A charset is taken at positions 0 to 19 of its face's list, and refused elsewhere or missing.
    for (const auto& [index, fault] :
         std::vector<std::pair<int, QString>>{{-1, "[Font_monthyear_charset] " + inv},
                                              {0, ""},
                                              {19, ""},
                                              {20, "[Font_monthyear_charset] " + inv}})
        EXPECT_EQ(ThemeCharsetFault(K::MonthYearCharset, index), fault) << index;
    // The weekdays charset is refused under its own label, not under the month-year charset's
    // label.
    EXPECT_EQ(ThemeCharsetFault(K::WeekDaysCharset, -1), "[Font_weekdays_charset] " + inv);

    // No theme file: nothing read. A file too large for the reader: its error.
    QDir().mkpath(dir.path() + QStringLiteral("/Empty"));
    // A folder without theme.ini gives nullopt, not a record of defaults.
    EXPECT_FALSE(ReadThemeFile(dir.path() + QStringLiteral("/Empty/")).has_value());
    // The file holds a header plus kMaxProfileFileSize more bytes, so it is over the limit by the
    // header's length. The read throws EInOutError instead of returning a record.
    EXPECT_THROW(Read("[THEME_CONFIG]\r\n;" + QByteArray(kMaxProfileFileSize, 'x')), EInOutError);
}

TEST_F(ThemeFile, WritesEveryKeyInOrderKeepsTheRestAndReadsBackTheSame) {
    WriteFile(Folder() + QStringLiteral("bg.png"));
    const QString elsewhere = dir.path() + QStringLiteral("/pictures/today.png");
    WriteFile(elsewhere);
    // The section and keys are in lower case, around them are a comment, other sections and an
    // unknown key, and each of these must survive the write.
    std::optional<ThemeRecord> theme =
        Read("; made by hand\r\n[Other]\r\nKeep=this\r\n\r\n[theme_config]\r\nbackground=bg.png\r\n"
             "inner_position_x=3\r\nCustom=yes\r\n\r\n[Last]\r\nAlso=kept\r\n");
    ASSERT_TRUE(theme.has_value());
    (*theme)[ThemeKeyId::BackgroundCurrentDay].Text = elsewhere;
    (*theme)[ThemeKeyId::MarginHorizontal].Number = 77;
    // The folder named in another letter case is still the theme's own.
    (*theme)[ThemeKeyId::Background].Text = dir.path() + QStringLiteral("/TRIP/bg.png");
    // The Background path spells the theme folder as TRIP, yet it is written below as a plain name
    // in the theme folder.
    WriteThemeFile(Folder(), *theme);

    const QString text = Text(Folder() + QStringLiteral("theme.ini"));
    // The file read in had CR LF line ends, and the expected lines show the write keeps them. The
    // last element after the split is the empty text following the final CR LF.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Keys already in the file are rewritten in place in the table's spelling (background becomes
    // Background, inner_position_x becomes Inner_Position_X). Custom stays where it was, and the
    // table's missing keys are added after it, starting with Background_currentday.
    EXPECT_EQ(lines.mid(0, 9), QStringList({"; made by hand", "[Other]", "Keep=this", "", "[theme_config]",
                                            "Background=bg.png", "Inner_Position_X=3", "Custom=yes",
                                            "Background_currentday=" + elsewhere}));
    QStringList keys;
    // From index 8 on, only key lines are collected, so blank lines and section headers are
    // skipped.
    for (const QString& line : lines.mid(8))
        if (line.contains(QLatin1Char('='))) keys += line.section(QLatin1Char('='), 0, 0);
    QStringList table;
    for (const ThemeKey& key : kThemeKeys)
        if (key.Id != ThemeKeyId::Background && key.Id != ThemeKeyId::InnerPositionX) table += key.Name;
    table += QStringList({"Also"});
    EXPECT_EQ(keys, table);
    // The added block ends with Inner_Position_Y=0, and the blank line and the [Last] section that
    // followed the theme section are still there.
    EXPECT_TRUE(text.endsWith("Inner_Position_Y=0\r\n\r\n[Last]\r\nAlso=kept\r\n")) << text.toStdString();
    EXPECT_TRUE(lines.contains("Margin_horizontal=77"));

    // The file is read back from disk, not taken from the record that was written.
    const std::optional<ThemeRecord> again = ReadThemeFile(Folder());
    ASSERT_TRUE(again.has_value());
    (*theme)[ThemeKeyId::Background].Text = Folder() + QStringLiteral("bg.png");
    // Every entry read back must equal what was set, with no fault. Background is compared against
    // the Trip spelling because it was written as a name in the theme folder and reads back with
    // Folder() in front.
    for (const ThemeKey& key : kThemeKeys) {
        SCOPED_TRACE(key.Name);
        EXPECT_EQ((*again)[key.Id].Number, (*theme)[key.Id].Number);
        EXPECT_EQ((*again)[key.Id].Text, (*theme)[key.Id].Text);
        EXPECT_EQ((*again)[key.Id].Fault, "");
    }

    // A folder that is not there: the write's error.
    EXPECT_THROW(WriteThemeFile(dir.path() + QStringLiteral("/Gone/"), *theme), EInOutError);
}

} // namespace
