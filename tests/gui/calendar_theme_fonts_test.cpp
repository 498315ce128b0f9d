// The faces of a calendar theme in a run that has not seen the theme's fonts yet (each test program is
// a fresh process): reading the theme makes its own fonts usable and chosen, and saving writes the
// faces as a theme can name them on any machine (never with the font system's maker suffix, and never
// the face that only stood in for one that is not installed).
#include "TestFiles.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/data/tConfig.h"
#include "core/types/TFont.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/support/SpinEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kFonts = QStringLiteral(KELBO_SOURCE_DIR "/tests/data/fonts/");

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of a font file made by another maker: the vendor of its OS/2 table is vendor, so the font
// system knows the family from two makers and names each with its maker ("Kelbo Dots [KLBO]").
QByteArray FromAnotherMaker(const QByteArray& font, const QByteArray& vendor) {
    QByteArray copy = font;
    auto u16 = [&copy](int at) { return (uchar(copy[at]) << 8) | uchar(copy[at + 1]); };
    auto u32 = [&copy](int at) {
        return (uint(uchar(copy[at])) << 24) | (uchar(copy[at + 1]) << 16) | (uchar(copy[at + 2]) << 8) |
               uchar(copy[at + 3]);
    };
    for (int i = 0; i < u16(4); ++i) {
        const int entry = 12 + 16 * i;
        if (copy.mid(entry, 4) == "OS/2") copy.replace(static_cast<int>(u32(entry + 8)) + 58, 4, vendor);
    }
    return copy;
}

QString ThemeValue(const QString& ini, const QString& key) {
    for (const QString& line : QString::fromUtf8(ReadAll(ini)).split(QStringLiteral("\r\n")))
        if (line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

class CalendarThemeFonts : public WindowTest {
protected:
    // A theme whose four faces are given, with a background picture.
    QString WriteTheme(const QString& name, const QStringList& faces) {
        const QString dir = folder.Path() + QStringLiteral("themes/") + name + QLatin1Char('/');
        QByteArray ini = "[THEME_CONFIG]\r\nBackground=bg.png\r\n";
        const char* prefixes[] = {"Font_monthyear_", "Font_weekdays_", "Font_monthdays_", "Font_currentday_"};
        for (int i = 0; i < 4; ++i) ini += QByteArray(prefixes[i]) + "name=" + faces[i].toUtf8() + "\r\n";
        WriteFile(dir + QStringLiteral("theme.ini"), ini);
        QImage picture(60, 40, QImage::Format_ARGB32);
        picture.fill(Qt::darkBlue);
        EXPECT_TRUE(picture.save(dir + QStringLiteral("bg.png"), "PNG"));
        return dir;
    }
    TfrmCalendarSettings* Open(const QString& theme) {
        Store(Setting::CalThemeName, theme);
        auto* w = new TfrmCalendarSettings();
        w->show();
        return w;
    }
    static QStringList Faces(TfrmCalendarSettings* w) {
        QStringList faces;
        for (QComboBox* list :
             {w->cboFontMonthYear, w->cboFontWeekDays, w->cboFontMonthDays, w->cboFontCurrDay})
            faces << list->currentText();
        return faces;
    }
};

TEST_F(CalendarThemeFonts, AThemesOwnFontIsReadWithItsFaceAndDrawnWithAfterOk) {
    const QString dir = WriteTheme("Dotty", {"DejaVu Sans", "Kelbo Dots", "DejaVu Sans", "DejaVu Sans"});
    ASSERT_TRUE(QFile::copy(kFonts + "KelboDots.ttf", dir + "KelboDots.ttf"));
    ASSERT_FALSE(QFontDatabase::families().contains("Kelbo Dots"));

    auto* w = Open("Dotty");
    EXPECT_EQ(Faces(w), (QStringList{"DejaVu Sans", "Kelbo Dots", "DejaVu Sans", "DejaVu Sans"}));
    EXPECT_TRUE(w->mLogErrors->toPlainText().isEmpty()) << w->mLogErrors->toPlainText().toStdString();
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    Click(w->cmdOk);
    EXPECT_EQ(Stored(Setting::CalWeekDaysFontName), "Kelbo Dots");
    // The composer draws from the settings: the face itself, not a stand-in.
    EXPECT_EQ(QFontInfo(AppConfig.CalWeekDaysFont.ToQFont()).family(), "Kelbo Dots");
}

TEST_F(CalendarThemeFonts, SavingWritesFacesAsAThemeNamesThem) {
    // "Kelbo Blocks" from two makers: the font system lists it twice, each with its maker's name.
    const QString dir =
        WriteTheme("Blocky", {"Kelbo Blocks", "Kelbo Nowhere", "DejaVu Sans", "Kelbo Blocks [KELB]"});
    const QByteArray blocks = ReadAll(kFonts + "KelboBlocks.ttf");
    WriteFile(dir + "KelboBlocks.ttf", blocks);
    WriteFile(dir + "KelboBlocksAgain.ttf", FromAnotherMaker(blocks, "KLBO"));
    for (const char* file : {"KelboBlocks.ttf", "KelboBlocksAgain.ttf"})
        ASSERT_GE(QFontDatabase::addApplicationFont(dir + file), 0);
    ASSERT_TRUE(QFontDatabase::families().contains("Kelbo Blocks [KLBO]"));

    auto* w = Open("Blocky");
    // The lists offer faces by the names themes give them; a theme saved with a maker's suffix finds
    // its face all the same.
    for (int i = 0; i < w->cboFontMonthYear->count(); ++i)
        EXPECT_FALSE(w->cboFontMonthYear->itemText(i).contains(" ["))
            << w->cboFontMonthYear->itemText(i).toStdString();
    EXPECT_EQ(w->cboFontMonthYear->currentText(), "Kelbo Blocks");
    EXPECT_EQ(w->cboFontCurrDay->currentText(), "Kelbo Blocks");
    // A face that is not installed: another one stands in for it.
    EXPECT_NE(w->cboFontWeekDays->currentText(), "Kelbo Nowhere");
    EXPECT_FALSE(w->cboFontWeekDays->currentText().isEmpty());

    w->spFontSizeMonthDays->setValue(30); // an edit, so that the OK saves the theme
    EXPECT_SOON(w->cmdThemeSave->isEnabled());
    Click(w->cmdOk);
    const QString ini = dir + "theme.ini";
    EXPECT_EQ(ThemeValue(ini, "Font_monthyear_name"), "Kelbo Blocks");
    EXPECT_EQ(ThemeValue(ini, "Font_weekdays_name"), "Kelbo Nowhere");
    EXPECT_EQ(ThemeValue(ini, "Font_monthdays_name"), "DejaVu Sans");
    EXPECT_EQ(ThemeValue(ini, "Font_currentday_name"), "Kelbo Blocks");
    EXPECT_EQ(Stored(Setting::CalMonthFontName), "Kelbo Blocks");
    EXPECT_EQ(Stored(Setting::CalWeekDaysFontName), "Kelbo Nowhere");
    EXPECT_EQ(Stored(Setting::CalCurrDayFontName), "Kelbo Blocks");

    // A face the user picks in place of the stand-in is the face saved.
    auto* again = Open("Blocky");
    const int dejaVu = again->cboFontWeekDays->findText("DejaVu Serif");
    ASSERT_GE(dejaVu, 0);
    again->cboFontWeekDays->setCurrentIndex(dejaVu);
    emit again->cboFontWeekDays->activated(dejaVu);
    EXPECT_SOON(again->cmdThemeSave->isEnabled());
    Click(again->cmdOk);
    EXPECT_EQ(ThemeValue(ini, "Font_weekdays_name"), "DejaVu Serif");
    EXPECT_EQ(Stored(Setting::CalWeekDaysFontName), "DejaVu Serif");
}

} // namespace
