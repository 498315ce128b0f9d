// The calendar settings window on a real database and real theme folders: reading a theme (its faults
// logged line by line), writing one back, opening with a missing theme, the live preview, the OK's
// settings and refusals, and the wallpaper the composer then draws.
#include "MakeDatabase.h"
#include "MountNamespace.h"
#include "TestFiles.h"
#include "TestWebSite.h"
#include "Waits.h"
#include "WindowTesting.h"
#include "core/Messages.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "core/themes/ProfileFile.h"
#include "windows/calendar/ConfigCalendar.h"
#include "windows/downloads/Downloads.h"
#include "windows/support/ColorSelect.h"
#include "windows/support/SpinEdit.h"
#include "windows/support/WindowOpener.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The face a theme's missing face falls back to, as the face lists name it (without a maker's suffix).
QString ArialFace() {
    // Takes "Arial" when it is an installed family; otherwise asks Qt which face it substitutes
    // for Arial and uses that family's name, so the test's expectation matches whatever face the
    // machine falls back to.
    if (QFontDatabase::families().contains(QStringLiteral("Arial"))) return QStringLiteral("Arial");
    // Strips a trailing " [Maker]" part that Qt appends to ambiguous family names; for example
    // "Some Face [Maker]" becomes "Some Face", while a name without brackets is left unchanged.
    return QFontInfo(QFont(QStringLiteral("Arial"))).family().remove(QRegularExpression(" \\[[^]]*\\]$"));
}

// A theme with a value other than the default for every key, all of them valid.
const char kBase[] =
    "[THEME_CONFIG]\r\n"
    "Background=bg.png\r\n"
    "Background_currentday=today.png\r\n"
    "Margin_horizontal=11\r\nMargin_vertical=12\r\nBox_Width=301\r\nBox_Height=202\r\n"
    "Position=3\r\nHeader=1\r\nHeader_align=2\r\nShadow=0\r\nShadow_offset=4\r\n"
    "Shadow_direction=2\r\nWeek_begins=1\r\n"
    "Font_monthyear_name=DejaVu Serif\r\nFont_monthyear_size=20\r\nFont_monthyear_color=100\r\n"
    "Font_monthyear_bold=1\r\nFont_monthyear_italic=1\r\nFont_monthyear_charset=GREEK_CHARSET\r\n"
    "Font_weekdays_name=DejaVu Sans Mono\r\nFont_weekdays_size=21\r\nFont_weekdays_color=200\r\n"
    "Font_weekdays_bold=1\r\nFont_weekdays_italic=0\r\nFont_weekdays_charset=RUSSIAN_CHARSET\r\n"
    "Font_monthdays_name=DejaVu Serif\r\nFont_monthdays_size=22\r\nFont_monthdays_color=300\r\n"
    "Font_monthdays_bold=0\r\nFont_monthdays_italic=1\r\n"
    "Font_currentday_name=DejaVu Sans Mono\r\nFont_currentday_size=23\r\n"
    "Font_currentday_color=400\r\nFont_currentday_bold=1\r\nFont_currentday_italic=1\r\n"
    "Inner_Position_X=5\r\nInner_Position_Y=6\r\n";

// Bytes that are no text: controls, NULs, a broken section line, invalid UTF-8.
const char kGarbage[] = "\x00\xff\xfe[THEME_CONFIG\x01\x02=\x80\x81\r\n\x00zz\r\n";

// Desktop backend that accepts every wallpaper and discards its values, so ChangeWallpaper in the
// composer test touches no real desktop; that test reads the composed picture back from
// WallpaperFileName() instead.
class RecordingDesktop : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues&) override {}
};

// Fixture on WindowTest: writes themes under folder.Path() + "themes/", opens the settings window
// with a stored theme name, and reads the window's fault log and the message boxes (boxes), queued
// dialog answers (prompts) and modal handlers (modals) that the base class provides.
class CalendarSettings : public WindowTest {
protected:
    // The working folder is restored before the base class tears down, because one test changes it
    // with QDir::setCurrent; without this, later tests would resolve relative picture paths from
    // that theme's folder.
    void TearDown() override {
        QDir::setCurrent(m_startFolder);
        WindowTest::TearDown();
    }
    // Saves the theme of the window (in dir) with one more change while its file cannot be replaced: the
    // error, starting with start, names the file; saving stays possible; nothing in the folder is replaced
    // or left behind.
    void ExpectThemeSaveRefused(TfrmCalendarSettings* w, const QString& dir, const QString& start,
                                int value) {
        // Hidden entries are included so that a temporary or backup file left next to theme.ini by
        // the refused save is also caught by the comparison at the end.
        const QStringList before =
            QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // Emptied first so that the single box counted below belongs to this save and not to an
        // earlier step.
        boxes.Boxes.clear();
        // Callers pass a different value on each call (7, 8, 9), because setting the value a spin
        // box already shows is no change and would leave the save button disabled.
        w->txtInnerX->setValue(value);
        // The timer's handler is run directly so the change is taken in now; as the preview test
        // shows, that tick is what enables the theme's save button.
        w->objTimerTimer();
        Click(w->cmdThemeSave);
        ASSERT_EQ(boxes.Boxes.size(), 1);
        const QString text = boxes.Boxes[0].Text;
        EXPECT_TRUE(text.startsWith(start)) << text.toStdString();
        EXPECT_TRUE(text.contains(dir + "theme.ini")) << text.toStdString();
        // A refused save keeps the button enabled, so the user can fix the cause and save the same
        // edits again.
        EXPECT_TRUE(w->cmdThemeSave->isEnabled());
        EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
    // Always ends in "/", so a theme name and then a file name can be appended directly.
    QString Themes() const { return folder.Path() + QStringLiteral("themes/"); }
    // Writes a theme's file (and its folder); returns the folder, ending in "/".
    QString WriteTheme(const QString& name, const QByteArray& ini) const {
        // A name of "Base" gives folder.Path() + "themes/Base/", and the theme file is written as
        // theme.ini inside it.
        const QString dir = Themes() + name + QLatin1Char('/');
        WriteFile(dir + QStringLiteral("theme.ini"), ini);
        return dir;
    }
    // Creates the parent folder, fills an ARGB32 image of the given size with one colour and saves
    // it as PNG; the path is returned so calls can be nested, as in Png(WriteTheme(...) +
    // "bg.png", ...).
    static QString Png(const QString& path, QSize size, QColor color = QColor(200, 40, 40)) {
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The "Base" theme with its pictures.
    QString WriteBase(const QString& name = QStringLiteral("Base")) const {
        // kBase names bg.png and today.png; the 120 x 90 size of bg.png later shows up as the
        // stored calendar width and height when OK is pressed.
        const QString dir = WriteTheme(name, kBase);
        Png(dir + QStringLiteral("bg.png"), QSize(120, 90));
        Png(dir + QStringLiteral("today.png"), QSize(10, 10), Qt::yellow);
        return dir;
    }
    // Copies every file below the source tree's data/themes, keeping its subfolders, into this
    // test's themes folder.
    void CopyShippedThemes() const {
        const QString source = QStringLiteral(KELBO_SOURCE_DIR "/data/themes");
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = Themes() + QDir(source).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            // QFile::copy does not overwrite an existing file, so calling this twice in one test
            // fails here; the ASSERT returns from this helper only, not from the test.
            ASSERT_TRUE(QFile::copy(file, target));
        }
    }
    // The theme name is stored before the window is built because the window reads it while
    // opening; the window is created with new and is not freed here: tests close it and call
    // FreeClosedWindows, or leave it to the fixture.
    TfrmCalendarSettings* Open(const QString& theme) {
        Store(Setting::CalThemeName, theme);
        auto* w = new TfrmCalendarSettings();
        w->show();
        return w;
    }
    QStringList BoxTexts() const {
        QStringList texts;
        // Only the texts are kept, in the order the boxes were shown, so a whole sequence can be
        // compared with one QStringList.
        for (const ShownBox& b : boxes.Boxes) texts += b.Text;
        return texts;
    }
    static QStringList Log(TfrmCalendarSettings* w) {
        // Empty lines are dropped, so an empty log gives an empty list and each logged fault is
        // one element.
        return w->mLogErrors->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    static QString Sample(TfrmCalendarSettings* w) {
        return QString::number(w->imgOriginal->pixmap().toImage().cacheKey());
    }
    // The user picks an item of a list.
    static void Pick(QComboBox* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    static QString FileText(const QString& path) {
        // Reads the whole file as UTF-8; if it cannot be opened, the EXPECT fails and an empty
        // string is returned.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    // Taken when the fixture is constructed, before any test body can change the working folder.
    QString m_startFolder = QDir::currentPath();
};

// ---------------------------------------------------------------------------------------------------
// Reading a theme

TEST_F(CalendarSettings, ReaderAppliesEachValidValueAndLogsEachRefusedOne) {
    // Base is the well-formed theme each case reads first, so every case starts from kBase's
    // values and an empty log.
    WriteBase();
    // Every refused number is logged as "[Key] " followed by this text.
    const QString inv = QStringLiteral("Invalid number.");
    // Each case has a theme text, the exact log lines it must produce and a check of the controls
    // afterwards.
    const struct {
        const char* name;
        QByteArray ini;
        QStringList log;
        std::function<void(TfrmCalendarSettings*)> check;
    } cases[] = {
        {"no keys: the defaults", "[THEME_CONFIG]\r\n", QStringList{"The theme background not set."},
         [](TfrmCalendarSettings* w) {
             // With no keys at all, each control shows its default: width 300, height 200,
             // position index 8, shadow on with offset 1, and size 12 for every face.
             EXPECT_EQ(w->txtCalBoxWidth->value(), 300);
             EXPECT_EQ(w->txtCalBoxHeight->value(), 200);
             EXPECT_EQ(w->txtMarginHoriz->value(), 0);
             EXPECT_EQ(w->txtInnerY->value(), 0);
             EXPECT_EQ(w->cboCalPosition->currentIndex(), 8);
             EXPECT_EQ(w->cboCalendarHeader->currentIndex(), 0);
             EXPECT_EQ(w->cboMonthAlign->currentIndex(), 0);
             EXPECT_TRUE(w->chkTextShadow->isChecked());
             EXPECT_EQ(w->txtTextShadowOffset->value(), 1);
             EXPECT_EQ(w->cboTextShadowDirection->currentIndex(), 0);
             EXPECT_EQ(w->cboWeekBegins->currentIndex(), 0);
             for (QComboBox* face :
                  {w->cboFontMonthYear, w->cboFontWeekDays, w->cboFontMonthDays, w->cboFontCurrDay})
                 EXPECT_EQ(face->currentText(), ArialFace());
             for (TSpinEdit* size : {w->spFontSizeMonthYear, w->spFontSizeWeekdays, w->spFontSizeMonthDays,
                                     w->spFontSizeCurrDay})
                 EXPECT_EQ(size->value(), 12);
             // Colour values pair with colours as elsewhere in this file: QColor(255, 0, 0) is
             // 255, QColor(0, 255, 0) is 65280, QColor(255, 255, 0) is 65535, and 16777215 is
             // white.
             EXPECT_EQ(w->clColorMonthYear->ColorValue(), 255);
             EXPECT_EQ(w->clColorWeekdays->ColorValue(), 65280);
             EXPECT_EQ(w->clColorMonthDays->ColorValue(), 16777215);
             EXPECT_EQ(w->clColorCurrDay->ColorValue(), 65535);
             for (QToolButton* b : {w->cmdFontMonthYearBold, w->cmdFontMonthYearItalic, w->cmdFontCurrDayBold,
                                    w->cmdFontMonthDaysItalic})
                 EXPECT_FALSE(b->isChecked());
             EXPECT_EQ(w->cboCharSetMonthYear->currentText(), "ANSI_CHARSET");
             EXPECT_EQ(w->cboCharSetWeekDays->currentText(), "ANSI_CHARSET");
             // The faulty read left the background and the working fonts as they were.
             EXPECT_TRUE(w->txtBackground->text().endsWith("/themes/Base/bg.png"));
             // The working font record still holds Base's face, because a failed read does not
             // pass the controls into the working fonts.
             EXPECT_EQ(w->WorkMonthFont.Name, "DejaVu Serif");
             // The current-day picture is cleared by every read.
             EXPECT_EQ(w->txtCurrDayBackground->text(), "");
         }},
        {"out of range numbers keep their controls",
         "[THEME_CONFIG]\r\nBackground=bg.png\r\nPosition=9\r\nWeek_begins=2\r\nFont_monthdays_color=-1\r\n"
         "Font_currentday_size=101\r\nHeader=3\r\nShadow_direction=4\r\nMargin_vertical=-5\r\n",
         QStringList{"[Margin_vertical] " + inv, "[Position] " + inv, "[Header] " + inv,
                     "[Shadow_direction] " + inv, "[Week_begins] " + inv, "[Font_monthdays_color] " + inv,
                     "[Font_currentday_size] " + inv},
         [](TfrmCalendarSettings* w) {
             // Each refused value leaves Base's value in its control (Position=9 keeps 3,
             // Week_begins=2 keeps 1, colour -1 keeps 300, size 101 keeps 23). The log follows the
             // order in which the reader takes keys, not the file's order: Margin_vertical is
             // logged first although it is written last.
             EXPECT_EQ(w->cboCalPosition->currentIndex(), 3);
             EXPECT_EQ(w->cboWeekBegins->currentIndex(), 1);
             EXPECT_EQ(w->clColorMonthDays->ColorValue(), 300);
             EXPECT_EQ(w->spFontSizeCurrDay->value(), 23);
             EXPECT_EQ(w->cboCalendarHeader->currentIndex(), 1);
             // Margin_vertical=-5 is refused, so kBase's 12 stays.
             EXPECT_EQ(w->txtMarginVert->value(), 12);
         }},
        {"edges accepted: offset 0, position 8, hexadecimal, letters, words, key case",
         "[theme_config]\r\nbackground=bg.png\r\nPOSITION=8\r\nShadow_offset=0\r\nBox_Width=0x190\r\n"
         "Box_Height=abc\r\nShadow=yes\r\nFont_monthyear_bold=2\r\nFont_weekdays_bold=0\r\n"
         "inner_position_x=7\r\nINNER_POSITION_Y=0X10\r\nMargin_horizontal=  \"33\"  \r\n",
         QStringList{},
         [](TfrmCalendarSettings* w) {
             // Section and key names match in any letter case; 0x190 is read as 400 and 0X10 as
             // 16; "yes" and 2 both count as on; spaces and quotes around "33" are dropped; none
             // of these logs a fault.
             EXPECT_EQ(w->cboCalPosition->currentIndex(), 8);
             EXPECT_EQ(w->txtTextShadowOffset->value(), 1); // the field's range is 1 to 5
             // Hexadecimal 0x190 = 1 x 256 + 9 x 16 = 400.
             EXPECT_EQ(w->txtCalBoxWidth->value(), 400);
             EXPECT_EQ(w->txtCalBoxHeight->value(), 200); // not a number: the default, no fault
             EXPECT_TRUE(w->chkTextShadow->isChecked());
             EXPECT_TRUE(w->cmdFontMonthYearBold->isChecked());
             EXPECT_FALSE(w->cmdFontWeekDaysBold->isChecked());
             EXPECT_EQ(w->txtInnerX->value(), 7);
             EXPECT_EQ(w->txtInnerY->value(), 16);
             EXPECT_EQ(w->txtMarginHoriz->value(), 33);
             // An empty log keeps the error panel hidden.
             EXPECT_FALSE(w->pnlError->isVisible());
         }},
        {"a face that is not installed, with a charset the fallback lacks",
         "[THEME_CONFIG]\r\nBackground=bg.png\r\nFont_monthyear_name=No Such Face\r\n"
         "Font_monthyear_charset=SHIFTJIS_CHARSET\r\nFont_weekdays_name=dejavu sans\r\n",
         QStringList{"[Font_monthyear_charset] " + inv},
         [](TfrmCalendarSettings* w) {
             // Both faces fall back to the Arial face computed by ArialFace, the unknown one and
             // the one written in lower case alike.
             EXPECT_EQ(w->cboFontMonthYear->currentText(), ArialFace());
             EXPECT_EQ(w->cboFontWeekDays->currentText(), ArialFace()); // faces match case and all
             // The charsets now follow the fallback face; the refused one is not among them.
             EXPECT_EQ(w->cboCharSetMonthYear->currentIndex(), 0);
             // A charset is refused when the fallback face does not offer it, and the refusal is
             // logged.
             EXPECT_EQ(w->cboCharSetMonthYear->findText("SHIFTJIS_CHARSET"), -1);
         }},
        {"pictures: missing, a folder, relative to the working folder",
         "[THEME_CONFIG]\r\nBackground=gone.png\r\nBackground_currentday=sub/today.png\r\n",
         QStringList{"The theme background file doesn't exist."},
         [](TfrmCalendarSettings* w) {
             // gone.png does not exist, so the background keeps Base's picture and the missing
             // file is logged; the current-day picture is cleared because sub/today.png is not
             // found from the working folder.
             EXPECT_TRUE(w->txtBackground->text().endsWith("/themes/Base/bg.png"));
             EXPECT_EQ(w->txtCurrDayBackground->text(), "");
         }},
        {"binary garbage", QByteArray(kGarbage, sizeof kGarbage - 1) + QByteArray(4096, '\xc3'),
         QStringList{"The theme background not set."},
         [](TfrmCalendarSettings* w) { EXPECT_EQ(w->txtCalBoxWidth->value(), 300); }},
        {"half-megabyte lines",
         "[THEME_CONFIG]\r\nBackground=" + QByteArray(kMaxProfileFileSize / 2 - 100, 'x') +
             "\r\nBox_Width=" + QByteArray(kMaxProfileFileSize / 2 - 100, '9') + "\r\nBox_Height=55\r\n",
         QStringList{"The theme background file doesn't exist."},
         [](TfrmCalendarSettings* w) {
             // The half-megabyte run of 9s cannot be taken as a width, so the default 300 is shown
             // and nothing is logged for it; the whole file stays just under kMaxProfileFileSize,
             // so it is still read.
             EXPECT_EQ(w->txtCalBoxWidth->value(), 300);
             // Box_Height comes after both long lines and is still read, so a long line does not
             // end the reading.
             EXPECT_EQ(w->txtCalBoxHeight->value(), 55);
         }},
    };
    // Opening Base must raise no box; the loop below relies on starting from a clean read.
    auto* w = Open(QStringLiteral("Base"));
    ASSERT_TRUE(boxes.Boxes.isEmpty()) << BoxTexts().join('|').toStdString();
    // Each case first rereads Base and asserts an empty log, so faults and values from the
    // previous case cannot leak into the next one.
    for (const auto& c : cases) {
        w->ReadTheme(QStringLiteral("Base"));
        ASSERT_TRUE(Log(w).isEmpty()) << Log(w).join('|').toStdString();
        // A 40 x 30 bg.png is put into Case's folder on every pass, so that "Background=bg.png"
        // resolves there, while gone.png stays missing.
        Png(WriteTheme(QStringLiteral("Case"), c.ini) + "bg.png", QSize(40, 30));
        w->ReadTheme(QStringLiteral("Case"));
        EXPECT_EQ(Log(w), c.log) << c.name;
        // The error panel is visible exactly when the case logs at least one line.
        EXPECT_EQ(w->pnlError->isVisible(), !c.log.isEmpty()) << c.name;
        c.check(w);
        // Faults inside a theme go only to the log; no case may raise a message box.
        EXPECT_TRUE(boxes.Boxes.isEmpty()) << c.name;
    }

    // A theme file larger than its reader takes is not read: the reader's error in the box.
    const QString huge = WriteTheme(QStringLiteral("Huge"), "[THEME_CONFIG]\r\nBox_Height=77\r\n;" +
                                                                QByteArray(kMaxProfileFileSize, 'x'));
    // The header and key plus kMaxProfileFileSize filler bytes exceed the limit, so the reader
    // refuses the whole file; that is reported in a box, not in the log.
    w->ReadTheme(QStringLiteral("Huge"));
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_TRUE(boxes.Boxes[0].Text.startsWith("Cannot read file \"" + huge + "theme.ini\"."))
        << boxes.Boxes[0].Text.toStdString();
    // Box_Height=77 was not applied because the file was never read.
    EXPECT_NE(w->txtCalBoxHeight->value(), 77);
    boxes.Boxes.clear();

    // A picture path with a folder part is looked for from the working folder.
    WriteTheme(QStringLiteral("Case"), "[THEME_CONFIG]\r\nBackground_currentday=sub/today.png\r\n");
    Png(Themes() + "Case/sub/today.png", QSize(8, 8));
    // The working folder is still the start folder, where no sub/today.png exists, so the picture
    // is not found even though it lies inside Case's own folder.
    w->ReadTheme(QStringLiteral("Case"));
    EXPECT_EQ(w->txtCurrDayBackground->text(), "");
    // From here on, relative paths resolve from Base's folder; TearDown puts the start folder
    // back.
    QDir::setCurrent(Themes() + "Base");
    Png(Themes() + "Base/sub/today.png", QSize(8, 8));
    w->ReadTheme(QStringLiteral("Case"));
    // Found from the working folder now, and kept relative, exactly as written in the theme.
    EXPECT_EQ(w->txtCurrDayBackground->text(), "sub/today.png");
}

// A theme that lacks one key, all the others set to values other than the defaults: that key's control
// takes its default, without a fault.
TEST_F(CalendarSettings, EachMissingKeyTakesItsDefault) {
    using W = TfrmCalendarSettings;
    using Shown = std::function<QString(W*)>;
    // Each adapter turns a pointer to a member control into a reader of its shown value as text,
    // so every key can be compared against one default string.
    auto number = [](TSpinEdit* W::*field) -> Shown {
        return [field](W* w) { return QString::number((w->*field)->value()); };
    };
    // Compares the list's index, as the numeric theme keys that select an entry expect.
    auto index = [](QComboBox* W::*list) -> Shown {
        return [list](W* w) { return QString::number((w->*list)->currentIndex()); };
    };
    // Compares the shown entry's text, for face names and charsets.
    auto text = [](QComboBox* W::*list) -> Shown {
        return [list](W* w) { return (w->*list)->currentText(); };
    };
    // Compares the packed colour value that the colour picker shows.
    auto colour = [](TsColorSelect* W::*select) -> Shown {
        return [select](W* w) { return QString::number((w->*select)->ColorValue()); };
    };
    // Generic over the member's type so that both the shadow check box and the bold and italic
    // tool buttons fit; checked gives "1".
    auto pressed = [](auto W::*button) -> Shown {
        return [button](W* w) { return QString((w->*button)->isChecked() ? "1" : "0"); };
    };
    // Computed once, since the fallback face is the expected default of all four face keys.
    const QString arial = ArialFace();
    const struct {
        const char* key;
        QString byDefault;
        Shown shown;
    } keys[] = {
        {"Background_currentday", "", [](W* w) { return w->txtCurrDayBackground->text(); }},
        {"Margin_horizontal", "0", number(&W::txtMarginHoriz)},
        {"Margin_vertical", "0", number(&W::txtMarginVert)},
        {"Box_Width", "300", number(&W::txtCalBoxWidth)},
        {"Box_Height", "200", number(&W::txtCalBoxHeight)},
        {"Position", "8", index(&W::cboCalPosition)},
        {"Header", "0", index(&W::cboCalendarHeader)},
        {"Header_align", "0", index(&W::cboMonthAlign)},
        {"Shadow", "1", pressed(&W::chkTextShadow)},
        {"Shadow_offset", "1", number(&W::txtTextShadowOffset)},
        {"Shadow_direction", "0", index(&W::cboTextShadowDirection)},
        {"Week_begins", "0", index(&W::cboWeekBegins)},
        {"Font_monthyear_name", arial, text(&W::cboFontMonthYear)},
        {"Font_monthyear_size", "12", number(&W::spFontSizeMonthYear)},
        {"Font_monthyear_color", "255", colour(&W::clColorMonthYear)},
        {"Font_monthyear_bold", "0", pressed(&W::cmdFontMonthYearBold)},
        {"Font_monthyear_italic", "0", pressed(&W::cmdFontMonthYearItalic)},
        {"Font_monthyear_charset", "ANSI_CHARSET", text(&W::cboCharSetMonthYear)},
        {"Font_weekdays_name", arial, text(&W::cboFontWeekDays)},
        {"Font_weekdays_size", "12", number(&W::spFontSizeWeekdays)},
        {"Font_weekdays_color", "65280", colour(&W::clColorWeekdays)},
        {"Font_weekdays_bold", "0", pressed(&W::cmdFontWeekDaysBold)},
        {"Font_weekdays_italic", "0", pressed(&W::cmdFontWeekDaysItalic)},
        {"Font_weekdays_charset", "ANSI_CHARSET", text(&W::cboCharSetWeekDays)},
        {"Font_monthdays_name", arial, text(&W::cboFontMonthDays)},
        {"Font_monthdays_size", "12", number(&W::spFontSizeMonthDays)},
        {"Font_monthdays_color", "16777215", colour(&W::clColorMonthDays)},
        {"Font_monthdays_bold", "0", pressed(&W::cmdFontMonthDaysBold)},
        {"Font_monthdays_italic", "0", pressed(&W::cmdFontMonthDaysItalic)},
        {"Font_currentday_name", arial, text(&W::cboFontCurrDay)},
        {"Font_currentday_size", "12", number(&W::spFontSizeCurrDay)},
        {"Font_currentday_color", "65535", colour(&W::clColorCurrDay)},
        {"Font_currentday_bold", "0", pressed(&W::cmdFontCurrDayBold)},
        {"Font_currentday_italic", "0", pressed(&W::cmdFontCurrDayItalic)},
        {"Inner_Position_X", "0", number(&W::txtInnerX)},
        {"Inner_Position_Y", "0", number(&W::txtInnerY)},
    };
    // The theme with every key off its default (kBase leaves two at theirs).
    const QByteArray full = QByteArray(kBase)
                                .replace("Font_weekdays_italic=0", "Font_weekdays_italic=1")
                                .replace("Font_monthdays_bold=0", "Font_monthdays_bold=1");
    // WriteBase provides the pictures; the theme file is then replaced by the version with every
    // key off its default.
    WriteBase();
    WriteTheme(QStringLiteral("Base"), full);
    auto* w = Open(QStringLiteral("Base"));
    // The lines of the theme, the first being the section header; empty lines are skipped.
    const QStringList lines = QString::fromLatin1(full).split("\r\n", Qt::SkipEmptyParts);
    int tried = 0;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        // The full theme first: the control shows the theme's own value, not the default.
        w->ReadTheme(QStringLiteral("Base"));
        ASSERT_TRUE(Log(w).isEmpty()) << Log(w).join('|').toStdString();
        EXPECT_NE(k.shown(w), k.byDefault) << "the full theme must hold another value";
        // The removed line is matched by the key plus "=", so removing Shadow does not also remove
        // Shadow_offset or Shadow_direction.
        QStringList without = lines;
        const qsizetype removed = without.removeIf(
            [&](const QString& line) { return line.startsWith(QLatin1String(k.key) + QLatin1Char('=')); });
        // Exactly one line may match, which proves that the key table and the theme text name the
        // same keys.
        ASSERT_EQ(removed, 1);
        // The theme is rewritten without that key, with a final CRLF as in kBase.
        WriteTheme(QStringLiteral("Base"), without.join("\r\n").toLatin1() + "\r\n");
        w->ReadTheme(QStringLiteral("Base"));
        EXPECT_TRUE(Log(w).isEmpty()) << Log(w).join('|').toStdString();
        EXPECT_EQ(k.shown(w), k.byDefault);
        // The full theme is written back so the next key starts from it.
        WriteTheme(QStringLiteral("Base"), full);
        ++tried;
    }
    // Every key of the theme but the background, which has no default.
    EXPECT_EQ(tried, lines.size() - 2);
    // Missing keys are never reported in a box.
    EXPECT_TRUE(boxes.Boxes.isEmpty()) << BoxTexts().join('|').toStdString();
}

TEST_F(CalendarSettings, ShippedThemesReadWithoutFaults) {
    // Copies every shipped theme so each one is opened from a writable test folder.
    CopyShippedThemes();
    const QStringList themes = QDir(Themes()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // At least four shipped theme folders must be present, Default among them.
    ASSERT_GE(themes.size(), 4);
    ASSERT_TRUE(themes.contains("Default"));
    for (const QString& theme : themes) {
        // Each theme is opened as the stored one; it must raise no box and log no fault.
        auto* w = Open(theme);
        EXPECT_TRUE(boxes.Boxes.isEmpty())
            << theme.toStdString() << ": " << BoxTexts().join('|').toStdString();
        EXPECT_TRUE(Log(w).isEmpty()) << theme.toStdString() << ": " << Log(w).join('|').toStdString();
        EXPECT_EQ(w->cboTheme->currentText(), theme);
        // A shipped theme's background is background.png in its own folder.
        EXPECT_TRUE(w->txtBackground->text().endsWith(theme + "/background.png"));
        // Its faces are installed (scripts/setup), not replaced by a fallback.
        const QString ini = FileText(Themes() + theme + "/theme.ini");
        // The theme file must name the face the list shows, so a fallback to another face would
        // fail here.
        EXPECT_TRUE(ini.contains("Font_monthdays_name=" + w->cboFontMonthDays->currentText() + "\r\n"));
        EXPECT_TRUE(ini.contains("Font_monthyear_name=" + w->WorkMonthFont.Name + "\r\n"));
        // A null QImage has cache key 0, so a non-zero key means a preview image exists.
        EXPECT_NE(w->PreviewBitmap().cacheKey(), 0);
        // The preview must differ from the bare sample picture, which means a calendar was drawn
        // onto it.
        EXPECT_NE(w->PreviewBitmap(),
                  w->imgOriginal->pixmap().toImage().convertToFormat(w->PreviewBitmap().format()));
        // Each window is closed and freed before the next theme opens, so only one is open at a
        // time.
        w->close();
        FreeClosedWindows();
    }
}

// ---------------------------------------------------------------------------------------------------
// Writing a theme

TEST_F(CalendarSettings, SavingChangesOnlyTheThemesKeysAndReadsBackTheSame) {
    // A hand-made theme file: a comment, sections before and after, a lower-case section name and
    // keys, a key the program does not use, and blank lines.
    const QString dir = WriteTheme(QStringLiteral("Trip"), "; made by hand\r\n"
                                                           "[Other]\r\nKeep=this\r\n\r\n"
                                                           "[theme_config]\r\n"
                                                           "background=bg.png\r\n"
                                                           "inner_position_x=3\r\n"
                                                           "Custom=yes\r\n"
                                                           "Position=2\r\n\r\n"
                                                           "[Last]\r\nAlso=kept\r\n");
    Png(dir + "bg.png", QSize(50, 40));
    auto* w = Open(QStringLiteral("Trip"));
    EXPECT_TRUE(Log(w).isEmpty()) << Log(w).join('|').toStdString();
    // Opening alone enables no save.
    EXPECT_FALSE(w->cmdThemeSave->isEnabled());
    w->txtMarginHoriz->setValue(77);
    w->objTimerTimer();
    // The edit must first be taken in by a tick before the save button can be used.
    Click(w->cmdThemeSave);
    // After a successful save, neither save nor cancel has anything to act on.
    EXPECT_FALSE(w->cmdThemeSave->isEnabled());
    EXPECT_FALSE(w->cmdThemeCancel->isEnabled());

    const QString text = FileText(dir + "theme.ini");
    const QStringList lines = text.split("\r\n");
    // Everything before the section, the section's own lower-case name included, stays as it was.
    EXPECT_EQ(lines.mid(0, 5), QStringList({"; made by hand", "[Other]", "Keep=this", "", "[theme_config]"}));
    // The key name is rewritten in the program's spelling; the picture lies in the theme's folder,
    // so it is written by its bare name.
    EXPECT_EQ(lines[5], "Background=bg.png"); // in the theme's folder: its bare name
    // A key already in the file is rewritten at its place, with its name respelled and its value
    // kept.
    EXPECT_EQ(lines[6], "Inner_Position_X=3");
    // A key the program does not use is kept where it was.
    EXPECT_EQ(lines[7], "Custom=yes");
    EXPECT_EQ(lines[8], "Position=2");
    // Keys missing from the file are appended at the end of the section, Inner_Position_Y last,
    // before its blank line; the later section follows unchanged.
    EXPECT_TRUE(text.endsWith("Inner_Position_Y=0\r\n\r\n[Last]\r\nAlso=kept\r\n")) << text.toStdString();
    EXPECT_TRUE(lines.contains("Margin_horizontal=77"));
    // The respelled key replaces the lower-case one rather than being added beside it.
    EXPECT_EQ(text.count("inner_position_x", Qt::CaseInsensitive), 1);
    // Every line break is CRLF: the count of "\r\n" equals the count of '\n', so no bare LF
    // remains.
    EXPECT_EQ(text.count("\r\n"), text.count('\n'));

    // Read back: every control as it was saved.
    auto snapshot = [](TfrmCalendarSettings* f) {
        QStringList values;
        for (QObject* o : f->findChildren<QObject*>()) {
            if (auto* s = qobject_cast<QSpinBox*>(o))
                values += s->objectName() + "=" + QString::number(s->value());
            if (auto* c = qobject_cast<QComboBox*>(o); c && c != f->cboTheme)
                values += c->objectName() + "=" + c->currentText();
            if (auto* c = qobject_cast<TsColorSelect*>(o))
                values += c->objectName() + "=" + QString::number(c->ColorValue());
            if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isCheckable() && b != f->chkShowCalendar)
                values += b->objectName() + "=" + QString::number(b->isChecked());
            // A spin box's text is a QLineEdit child of the spin box, so those are skipped to
            // avoid listing a spin value twice.
            if (auto* e = qobject_cast<QLineEdit*>(o); e && !e->parent()->inherits("QAbstractSpinBox"))
                values += e->objectName() + "=" + e->text();
        }
        return values;
    };
    const QStringList saved = snapshot(w);
    w->ReadTheme(QStringLiteral("Trip"));
    // Reading the file just saved gives every control back the value it had when saved.
    EXPECT_EQ(snapshot(w), saved);

    // A picture from another folder is written with its whole path.
    const QString elsewhere = Png(folder.Path() + "pictures/other.png", QSize(30, 30));
    // The queued answer is returned by the next file dialog the window opens.
    prompts.FileAnswers << QStringList{elsewhere};
    // The line edit's first action opens the picture chooser.
    w->txtBackground->actions().first()->trigger();
    EXPECT_EQ(w->txtBackground->text(), elsewhere);
    w->objTimerTimer();
    Click(w->cmdThemeSave);
    // A picture outside the theme's folder keeps its whole path.
    EXPECT_TRUE(FileText(dir + "theme.ini").contains("\r\nBackground=" + elsewhere + "\r\n"));
}

TEST_F(CalendarSettings, SavingAThemeWithoutAFileWritesEveryKeyInOrder) {
    WriteBase();
    // The folder exists but holds no theme.ini.
    QDir().mkpath(Themes() + "Fresh");
    auto* w = Open(QStringLiteral("Base"));
    Pick(w->cboTheme, w->cboTheme->findText("Fresh")); // the controls keep the base theme's values
    // Choosing a theme without a file shows exactly one box, strMsgNoThemeFile.
    EXPECT_EQ(BoxTexts(), QStringList{strMsgNoThemeFile});
    // The save handler is called directly rather than through the button.
    w->cmdThemeSaveClick();
    QStringList keys;
    for (const QString& line : FileText(Themes() + "Fresh/theme.ini").split("\r\n", Qt::SkipEmptyParts))
        keys += line.section('=', 0, 0);
    // A file written from nothing holds the header and all 37 keys in this fixed order.
    EXPECT_EQ(keys, QStringList({"[THEME_CONFIG]",
                                 "Background",
                                 "Background_currentday",
                                 "Margin_horizontal",
                                 "Margin_vertical",
                                 "Box_Width",
                                 "Box_Height",
                                 "Position",
                                 "Header",
                                 "Header_align",
                                 "Shadow",
                                 "Shadow_offset",
                                 "Shadow_direction",
                                 "Week_begins",
                                 "Font_monthyear_name",
                                 "Font_monthyear_size",
                                 "Font_monthyear_color",
                                 "Font_monthyear_bold",
                                 "Font_monthyear_italic",
                                 "Font_monthyear_charset",
                                 "Font_weekdays_name",
                                 "Font_weekdays_size",
                                 "Font_weekdays_color",
                                 "Font_weekdays_bold",
                                 "Font_weekdays_italic",
                                 "Font_weekdays_charset",
                                 "Font_monthdays_name",
                                 "Font_monthdays_size",
                                 "Font_monthdays_color",
                                 "Font_monthdays_bold",
                                 "Font_monthdays_italic",
                                 "Font_currentday_name",
                                 "Font_currentday_size",
                                 "Font_currentday_color",
                                 "Font_currentday_bold",
                                 "Font_currentday_italic",
                                 "Inner_Position_X",
                                 "Inner_Position_Y"}));
    // The base theme's pictures lie in another theme's folder: whole paths.
    EXPECT_TRUE(
        FileText(Themes() + "Fresh/theme.ini").contains("Background=" + Themes() + "Base/bg.png\r\n"));
}

// ---------------------------------------------------------------------------------------------------
// Opening

TEST_F(CalendarSettings, OpeningWithAMissingOrMisspeltTheme) {
    // Base exists, so the theme folder is not empty when the stored theme is missing.
    WriteBase();
    // Gone while others exist: both boxes, in this order; the design values and the bare sample.
    auto* w = Open(QStringLiteral("Gone"));
    EXPECT_EQ(BoxTexts(), QStringList({strMsgThemeFolderNotFound, strMsgNoThemeFile}));
    // No entry is chosen when the stored name is not in the list.
    EXPECT_EQ(w->cboTheme->currentIndex(), -1);
    // The controls keep the values they were designed with (width 0 here), not the reader's
    // defaults such as 300.
    EXPECT_EQ(w->txtCalBoxWidth->value(), 0);
    // The preview equals the bare sample picture: nothing was drawn on it.
    EXPECT_EQ(w->PreviewBitmap(),
              w->imgOriginal->pixmap().toImage().convertToFormat(w->PreviewBitmap().format()));
    // The window is closed and freed so that the next Open starts fresh.
    w->close();
    FreeClosedWindows();

    // Differing in letter case only: the box, no entry chosen, and the theme read all the same.
    boxes.Boxes.clear();
    // Differs from the folder's name only in letter case.
    w = Open(QStringLiteral("BASE"));
    EXPECT_EQ(BoxTexts(), QStringList{strMsgThemeFolderNotFound});
    EXPECT_EQ(w->cboTheme->currentIndex(), -1);
    // Width 301 is kBase's, so the theme file was read despite the case difference.
    EXPECT_EQ(w->txtCalBoxWidth->value(), 301);
    w->close();
    FreeClosedWindows();

    // No theme folder at all: only the missing file.
    boxes.Boxes.clear();
    // Removes the whole themes folder, so there are no folders to list at all.
    QDir(Themes()).removeRecursively();
    w = Open(QStringLiteral("Base"));
    EXPECT_EQ(BoxTexts(), QStringList{strMsgNoThemeFile});
    // With no themes folder the list is empty and only strMsgNoThemeFile is shown, not the
    // missing-folder box.
    EXPECT_EQ(w->cboTheme->count(), 0);
}

TEST_F(CalendarSettings, ThemeListShowsVisibleFoldersAndNonAsciiNames) {
    // A theme name with non-ASCII letters, written in its own folder with its pictures.
    WriteBase(QStringLiteral("Calendário Ñandú"));
    // Hidden folders, folders without a theme file and loose files are the cases the list must
    // sort out.
    QDir().mkpath(Themes() + ".hidden");
    QDir().mkpath(Themes() + "Empty");
    // Opening a QFile for writing creates an empty file; the temporary closes it when it is
    // destroyed.
    QFile(Themes() + "loose.ini").open(QIODevice::WriteOnly);
    auto* w = Open(QStringLiteral("Calendário Ñandú"));
    QStringList listed;
    for (int i = 0; i < w->cboTheme->count(); ++i) listed += w->cboTheme->itemText(i);
    // Only visible folders are listed, Empty included although it has no theme file; the hidden
    // folder and the loose file are not.
    EXPECT_EQ(listed, QStringList({"Calendário Ñandú", "Empty"}));
    EXPECT_EQ(w->cboTheme->currentText(), "Calendário Ñandú");
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    EXPECT_EQ(w->txtCalBoxWidth->value(), 301);
    // The current-day picture dialog starts in the theme's folder, given without a trailing slash.
    EXPECT_EQ(w->CurrDayDialogFolder(), Themes() + "Calendário Ñandú");
}

TEST_F(CalendarSettings, ShowCalendarBoxAndLayouts) {
    WriteBase();
    // Stored as "F", so the window opens with the box clear.
    Store(Setting::WallpaperShowCalendar, "F");
    auto* w = Open(QStringLiteral("Base"));
    // Off in the settings: the box clear, yet the panel enabled until the box is ticked and cleared.
    EXPECT_FALSE(w->chkShowCalendar->isChecked());
    EXPECT_TRUE(w->pnlCalendarConfig->isEnabled());
    // Ticking and then clearing the box runs its handler, which disables the panel; merely opening
    // with "F" did not.
    w->chkShowCalendar->click();
    w->chkShowCalendar->click();
    EXPECT_FALSE(w->pnlCalendarConfig->isEnabled());

    // Basic, advanced, basic: the width alternates and the window stays centred.
    for (const int width : {810, 420, 810}) {
        EXPECT_EQ(w->width() == 420, !w->pnlCalendarConfig->isVisible());
        Click(w->cmdToggle);
        EXPECT_EQ(w->width(), width);
        EXPECT_EQ(w->pnlCalendarConfig->isVisible(), width == 810);
        // Centred on a 1920-wide screen: 810 gives x = 960 - 405 = 555, and 420 gives x = 960 -
        // 210 = 750.
        EXPECT_EQ(w->x(), 1920 / 2 - width / 2);
    }
}

// ---------------------------------------------------------------------------------------------------
// Live preview and the value handlers

TEST_F(CalendarSettings, PreviewIsDrawnByTheTimerOnceForAllChanges) {
    WriteBase();
    auto* w = Open(QStringLiteral("Base"));
    // The advanced layout shows the panel that holds these controls.
    Click(w->cmdToggle);
    const qint64 opened = w->PreviewBitmap().cacheKey();
    // Nothing is waiting to be drawn right after opening.
    EXPECT_FALSE(w->PreviewPending);

    // Many changes of many kinds: nothing is drawn yet, and nothing counts as a theme edit.
    w->txtMarginHoriz->setValue(50);
    w->txtCalBoxWidth->setValue(250);
    Pick(w->cboCalPosition, 5);
    Click(w->cmdFontMonthYearBold);
    // The queued colour is the answer of the colour dialog that the click opens.
    prompts.ColorAnswers << QColor(0, 0, 255);
    Click(w->clColorWeekdays);
    w->spFontSizeMonthDays->setValue(30);
    // Header index 0 disables the month alignment list.
    Pick(w->cboCalendarHeader, 0);
    EXPECT_FALSE(w->cboMonthAlign->isEnabled());
    EXPECT_TRUE(w->PreviewPending);
    // The same cache key means that none of the changes has drawn the preview yet.
    EXPECT_EQ(w->PreviewBitmap().cacheKey(), opened);
    // Until the timer takes the changes in, they do not count as a theme edit.
    EXPECT_FALSE(w->cmdThemeSave->isEnabled());

    // The next tick draws once; later ticks without changes draw nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->PreviewPending; }, 2000));
    EXPECT_FALSE(w->PreviewPending);
    const qint64 drawn = w->PreviewBitmap().cacheKey();
    EXPECT_NE(drawn, opened);
    EXPECT_TRUE(w->cmdThemeSave->isEnabled());
    EXPECT_TRUE(w->cmdThemeCancel->isEnabled());
    // The tick also copies the controls into the working font records: size 30, QColor(0, 0, 255)
    // as 16711680, and bold off because clicking toggled kBase's bold.
    EXPECT_EQ(w->WorkMonthDaysFont.Size, 30);
    EXPECT_EQ(w->WorkWeekDaysFont.Color, 16711680);
    EXPECT_FALSE(w->WorkMonthFont.Bold);
    // A short interval lets three ticks pass quickly; with nothing changed, none of them redraws.
    w->objTimer->setInterval(20);
    ASSERT_TRUE(WaitForTicks(*w->objTimer, 3));
    EXPECT_EQ(w->PreviewBitmap().cacheKey(), drawn);

    // The theme's cancel drops the edits and draws the theme again.
    Click(w->cmdThemeCancel);
    // Cancel brings back kBase's values: size 22 and position index 3.
    EXPECT_EQ(w->spFontSizeMonthDays->value(), 22);
    EXPECT_EQ(w->cboCalPosition->currentIndex(), 3);
    EXPECT_FALSE(w->cmdThemeSave->isEnabled());
    EXPECT_FALSE(w->PreviewPending);
}

TEST_F(CalendarSettings, MarginsFollowTheTextBoxAndCharsetsFollowTheFace) {
    // The theme sets margins that do not fit beside its box on the 1920 x 1080 screen, and no
    // background.
    WriteTheme("Wide", "[THEME_CONFIG]\r\nMargin_horizontal=1800\r\nBox_Width=300\r\nMargin_vertical=900\r\n"
                       "Box_Height=300\r\n");
    auto* w = Open(QStringLiteral("Wide"));
    // The window must be active for the focus changes below to take effect.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Margins are bounded by the room the box leaves: 1920 - 300 = 1620 and 1080 - 300 = 780.
    EXPECT_EQ(w->txtMarginHoriz->value(), 1620);
    EXPECT_EQ(w->txtMarginVert->value(), 780);
    w->txtCalBoxWidth->setValue(1000);
    // A wider box shrinks the margin again: 1920 - 1000 = 920.
    EXPECT_EQ(w->txtMarginHoriz->value(), 920);

    // Entering a margin bounds it by the room the box leaves; a box as wide as the screen leaves none.
    Click(w->cmdToggle);
    w->txtMarginHoriz->setFocus();
    EXPECT_SOON(w->txtMarginHoriz->hasFocus());
    // Typed into the focused field, 5000 is cut to the 920 of room.
    w->txtMarginHoriz->setValue(5000);
    EXPECT_EQ(w->txtMarginHoriz->value(), 920);
    // A box as wide as the screen leaves zero room; after the field loses and regains focus, its
    // maximum is INT_MAX rather than 0.
    w->txtCalBoxWidth->setValue(1920);
    // Focus moves away and back so that the margin field's focus handler runs once more with the
    // new box width.
    w->txtMarginVert->setFocus();
    w->txtMarginHoriz->setFocus();
    EXPECT_SOON(w->txtMarginHoriz->hasFocus());
    EXPECT_EQ(w->txtMarginHoriz->maximum(), INT_MAX);

    // Leaving the month-and-year face refills its charsets and picks the first; no redraw is due.
    w->PreviewPending = false;
    const int serif = w->cboFontMonthYear->findText("DejaVu Serif");
    ASSERT_GE(serif, 0);
    w->cboFontMonthYear->setFocus();
    EXPECT_SOON(w->cboFontMonthYear->hasFocus());
    w->cboFontMonthYear->setCurrentIndex(serif);
    // The charset list is emptied so its refill is visible.
    w->cboCharSetMonthYear->clear();
    // Moving focus away from the face list runs its leave handler, which refills the charsets.
    w->txtInnerX->setFocus();
    EXPECT_SOON(w->txtInnerX->hasFocus());
    EXPECT_GT(w->cboCharSetMonthYear->count(), 1);
    EXPECT_EQ(w->cboCharSetMonthYear->currentIndex(), 0);
    EXPECT_EQ(w->cboCharSetMonthYear->currentText(), "ANSI_CHARSET");
    // Refilling the charsets asks for no redraw.
    EXPECT_FALSE(w->PreviewPending);
}

// A wheel turned by the user over a control (the window system's event, which goes on to the control's
// parents when the control leaves it).
void Wheel(QWidget* control, int notches) {
    // The centre of the control in its own coordinates; the global position is mapped from it.
    const QPointF at = QRectF(control->rect()).center();
    // 120 units of angle delta make one notch; negative notches turn the wheel down.
    QWheelEvent event(at, control->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marked as spontaneous, so Qt treats it as an event from the window system rather than a
    // synthetic one.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(control, &event);
}

TEST_F(CalendarSettings, TheWheelScrollsThePanelAndTurnsOnlyTheControlWithTheFocus) {
    WriteBase();
    auto* w = Open(QStringLiteral("Base"));
    // Activation is needed for setFocus to give widgets the focus.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Click(w->cmdToggle);
    // The focus rests on OK, so none of the controls the wheel passes over has it.
    w->cmdOk->setFocus();
    QScrollBar* scroll = w->pnlCalendarConfig->verticalScrollBar();
    // The panel starts scrolled to its top.
    ASSERT_EQ(scroll->value(), 0);
    // Passing over lists and spin boxes on the way down changes none of them.
    for (QWidget* control : std::initializer_list<QWidget*>{w->txtMarginHoriz, w->cboCalPosition,
                                                            w->cboFontMonthYear, w->spFontSizeWeekdays}) {
        const int before = scroll->value();
        Wheel(control, -1);
        // Each notch down over an unfocused control scrolls the panel further.
        EXPECT_GT(scroll->value(), before) << control->objectName().toStdString();
        EXPECT_FALSE(control->hasFocus());
    }
    // All four controls still show kBase's values.
    EXPECT_EQ(w->txtMarginHoriz->value(), 11);
    EXPECT_EQ(w->cboCalPosition->currentIndex(), 3);
    EXPECT_EQ(w->cboFontMonthYear->currentText(), "DejaVu Serif");
    EXPECT_EQ(w->spFontSizeWeekdays->value(), 21);
    // One tick passes with no change to take in, so the theme's save stays disabled.
    ASSERT_TRUE(WaitForTicks(*w->objTimer, 1)); // a tick of the preview: nothing to draw
    EXPECT_FALSE(w->cmdThemeSave->isEnabled());

    // The control with the focus turns.
    const int scrolled = scroll->value();
    w->cboCalPosition->setFocus();
    Wheel(w->cboCalPosition, -1);
    // Over the focused list, one notch down moves the index from 3 to 4.
    EXPECT_EQ(w->cboCalPosition->currentIndex(), 4);
    w->txtMarginHoriz->setFocus();
    Wheel(w->txtMarginHoriz, 1);
    // One notch up on the focused spin box raises 11 to 12.
    EXPECT_EQ(w->txtMarginHoriz->value(), 12);
    // The panel did not scroll while the focused controls turned.
    EXPECT_EQ(scroll->value(), scrolled);
}

// ---------------------------------------------------------------------------------------------------
// OK

TEST_F(CalendarSettings, OkStoresTheControlsInTheCalendarSettings) {
    const QString dir = WriteBase();
    Store(Setting::WallpaperShowCalendar, "F");
    auto* w = Open(QStringLiteral("Base"));
    // Ticks the box, so OK stores "T" although the settings held "F".
    w->chkShowCalendar->click();
    // OK closes the window, and freeing removes it.
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(FindOpenWindow<TfrmCalendarSettings>(), nullptr);
    // CalWidth and CalHeight come from bg.png's 120 x 90 size; GREEK_CHARSET is stored as 161 and
    // RUSSIAN_CHARSET as 204; month days and current day have no charset key in kBase and store 1;
    // switches are stored as "T" or "F".
    const QList<QPair<Setting, QString>> expected = {
        {Setting::WallpaperShowCalendar, "T"},
        {Setting::CalPosition, "3"},
        {Setting::CalMarginHorizontal, "11"},
        {Setting::CalMarginVertical, "12"},
        {Setting::CalWidth, "120"},
        {Setting::CalHeight, "90"},
        {Setting::CalTextboxWidth, "301"},
        {Setting::CalTextboxHeight, "202"},
        {Setting::CalInnerX, "5"},
        {Setting::CalInnerY, "6"},
        {Setting::CalHeader, "1"},
        {Setting::CalMonthFontName, "DejaVu Serif"},
        {Setting::CalMonthFontSize, "20"},
        {Setting::CalMonthFontColor, "100"},
        {Setting::CalMonthFontBold, "T"},
        {Setting::CalMonthFontItalic, "T"},
        {Setting::CalMonthFontCharset, "161"},
        {Setting::CalWeekDaysFontName, "DejaVu Sans Mono"},
        {Setting::CalWeekDaysFontSize, "21"},
        {Setting::CalWeekDaysFontColor, "200"},
        {Setting::CalWeekDaysFontBold, "T"},
        {Setting::CalWeekDaysFontItalic, "F"},
        {Setting::CalWeekDaysFontCharset, "204"},
        {Setting::CalMonthDaysFontName, "DejaVu Serif"},
        {Setting::CalMonthDaysFontSize, "22"},
        {Setting::CalMonthDaysFontColor, "300"},
        {Setting::CalMonthDaysFontBold, "F"},
        {Setting::CalMonthDaysFontItalic, "T"},
        {Setting::CalMonthDaysFontCharset, "1"},
        {Setting::CalCurrDayFontName, "DejaVu Sans Mono"},
        {Setting::CalCurrDayFontSize, "23"},
        {Setting::CalCurrDayFontColor, "400"},
        {Setting::CalCurrDayFontBold, "T"},
        {Setting::CalCurrDayFontItalic, "T"},
        {Setting::CalCurrDayFontCharset, "1"},
        {Setting::CalMonthAlign, "2"},
        {Setting::CalWeekBegins, "1"},
        {Setting::CalTextShadow, "F"},
        {Setting::CalTextShadowOffset, "4"},
        {Setting::CalTextShadowDirection, "2"},
        {Setting::CalBackground, dir + "bg.png"},
        {Setting::CalThemeName, "Base"},
        {Setting::CalCurrDayBackground, dir + "today.png"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << KeyOf(key).Name;
    // The settings record was reloaded.
    EXPECT_TRUE(AppConfig.WallpaperShowCalendar);
    EXPECT_EQ(AppConfig.CalTextboxWidth, 301);
    EXPECT_EQ(AppConfig.CalMonthFont.Name, "DejaVu Serif");
    EXPECT_EQ(AppConfig.CalWeekDaysFont.Charset, 204);

    // An emptied margin counts as 0; no background picture measures 0 x 0; no theme chosen stores "".
    w = Open(QStringLiteral("Gone"));
    w->txtMarginHoriz->setValue(40);
    // Clearing the spin box's own text leaves the field empty rather than holding a number.
    w->txtMarginHoriz->findChild<QLineEdit*>()->clear();
    Click(w->cmdOk);
    FreeClosedWindows();
    EXPECT_EQ(Stored(Setting::CalMarginHorizontal), "0");
    EXPECT_EQ(Stored(Setting::CalWidth), "0");
    EXPECT_EQ(Stored(Setting::CalHeight), "0");
    // With no theme chosen the theme name and the background are stored as empty strings.
    EXPECT_EQ(Stored(Setting::CalThemeName), "");
    EXPECT_EQ(Stored(Setting::CalBackground), "");
}

// Each control moved away from the theme's value by the user: OK stores that control's key, and only
// it (the choice of another theme brings that theme's pictures along, a new background its size).
TEST_F(CalendarSettings, OkStoresEachControlsChange) {
    // Shadow=1, so the shadow box starts checked and the change below moves it to "F".
    const QByteArray shadowed = QByteArray(kBase).replace("Shadow=0", "Shadow=1");
    WriteBase();
    WriteTheme("Base", shadowed);
    const QString other = WriteBase("Other");
    WriteTheme("Other", shadowed);
    // A picture outside any theme, 150 x 70, which becomes the stored width and height when it is
    // chosen as the background.
    const QString wide = Png(folder.Path() + "pictures/wide.png", QSize(150, 70));
    // The settings as OK stores them for the theme unchanged.
    Store(Setting::WallpaperShowCalendar, "T");
    // OK on the unchanged theme stores the baseline that each change is compared against.
    Click(Open(QStringLiteral("Base"))->cmdOk);
    FreeClosedWindows();
    ASSERT_EQ(Stored(Setting::CalTextShadow), "T");
    ASSERT_EQ(Stored(Setting::WallpaperShowCalendar), "T");

    using W = TfrmCalendarSettings;
    using Change = std::function<void(W*)>;
    // In the advanced layout: the change, then the timer's tick that takes the controls into the
    // working fonts.
    auto ticked = [](Change change) -> Change {
        return [change](W* w) {
            Click(w->cmdToggle);
            change(w);
            EXPECT_TRUE(w->PreviewPending);
            w->objTimerTimer();
        };
    };
    // Picks the entry by its text; the ASSERT returns from this lambda only.
    auto pickText = [](QComboBox* W::*list, const char* text) -> Change {
        return [list, text](W* w) {
            const int index = (w->*list)->findText(QString::fromUtf8(text));
            ASSERT_GE(index, 0) << text;
            Pick(w->*list, index);
        };
    };
    // Queues the colour for the dialog that the click on the picker opens.
    auto colour = [this](TsColorSelect* W::*select, QColor c) -> Change {
        return [this, select, c](W* w) {
            prompts.ColorAnswers << c;
            Click(w->*select);
        };
    };
    // Each entry gives a setting, the value OK must store after its change, the change, and any
    // other settings that change with it; the function at the end rewrites both themes' files with
    // the shadowed text.
    ExpectOkStoresEachChange<W>(
        {
            {Setting::WallpaperShowCalendar, "F", [](W* w) { Click(w->chkShowCalendar); }},
            {Setting::CalThemeName,
             "Other",
             pickText(&W::cboTheme, "Other"),
             {{Setting::CalBackground, other + "bg.png"},
              {Setting::CalCurrDayBackground, other + "today.png"}}},
            {Setting::CalBackground,
             wide,
             ticked([this, wide](W* w) {
                 // The queued file answer is returned by the chooser the line edit's action opens.
                 prompts.FileAnswers << QStringList{wide};
                 w->txtBackground->actions().first()->trigger();
             }),
             {{Setting::CalWidth, "150"}, {Setting::CalHeight, "70"}}},
            {Setting::CalMarginHorizontal, "40", ticked([](W* w) { w->txtMarginHoriz->setValue(40); })},
            {Setting::CalMarginVertical, "41", ticked([](W* w) { w->txtMarginVert->setValue(41); })},
            {Setting::CalTextboxWidth, "350", ticked([](W* w) { w->txtCalBoxWidth->setValue(350); })},
            {Setting::CalTextboxHeight, "250", ticked([](W* w) { w->txtCalBoxHeight->setValue(250); })},
            {Setting::CalInnerX, "9", ticked([](W* w) { w->txtInnerX->setValue(9); })},
            {Setting::CalInnerY, "8", ticked([](W* w) { w->txtInnerY->setValue(8); })},
            {Setting::CalPosition, "1", ticked([](W* w) { Pick(w->cboCalPosition, 1); })},
            {Setting::CalHeader, "0", ticked([](W* w) { Pick(w->cboCalendarHeader, 0); })},
            {Setting::CalMonthAlign, "0", ticked([](W* w) { Pick(w->cboMonthAlign, 0); })},
            {Setting::CalWeekBegins, "0", ticked([](W* w) { Pick(w->cboWeekBegins, 0); })},
            {Setting::CalTextShadow, "F", ticked([](W* w) { Click(w->chkTextShadow); })},
            {Setting::CalTextShadowOffset, "2", ticked([](W* w) { w->txtTextShadowOffset->setValue(2); })},
            {Setting::CalTextShadowDirection, "0", ticked([](W* w) { Pick(w->cboTextShadowDirection, 0); })},
            {Setting::CalMonthFontName, "DejaVu Sans", ticked(pickText(&W::cboFontMonthYear, "DejaVu Sans"))},
            {Setting::CalMonthFontSize, "30", ticked([](W* w) { w->spFontSizeMonthYear->setValue(30); })},
            {Setting::CalMonthFontColor, "16711680", ticked(colour(&W::clColorMonthYear, QColor(0, 0, 255)))},
            {Setting::CalMonthFontBold, "F", ticked([](W* w) { Click(w->cmdFontMonthYearBold); })},
            {Setting::CalMonthFontItalic, "F", ticked([](W* w) { Click(w->cmdFontMonthYearItalic); })},
            {Setting::CalMonthFontCharset, "0", ticked(pickText(&W::cboCharSetMonthYear, "ANSI_CHARSET"))},
            {Setting::CalWeekDaysFontName, "DejaVu Sans",
             ticked(pickText(&W::cboFontWeekDays, "DejaVu Sans"))},
            {Setting::CalWeekDaysFontSize, "31", ticked([](W* w) { w->spFontSizeWeekdays->setValue(31); })},
            {Setting::CalWeekDaysFontColor, "65280", ticked(colour(&W::clColorWeekdays, QColor(0, 255, 0)))},
            {Setting::CalWeekDaysFontBold, "F", ticked([](W* w) { Click(w->cmdFontWeekDaysBold); })},
            {Setting::CalWeekDaysFontItalic, "T", ticked([](W* w) { Click(w->cmdFontWeekDaysItalic); })},
            {Setting::CalWeekDaysFontCharset, "0", ticked(pickText(&W::cboCharSetWeekDays, "ANSI_CHARSET"))},
            {Setting::CalMonthDaysFontName, "DejaVu Sans",
             ticked(pickText(&W::cboFontMonthDays, "DejaVu Sans"))},
            {Setting::CalMonthDaysFontSize, "32", ticked([](W* w) { w->spFontSizeMonthDays->setValue(32); })},
            {Setting::CalMonthDaysFontColor, "255", ticked(colour(&W::clColorMonthDays, QColor(255, 0, 0)))},
            {Setting::CalMonthDaysFontBold, "T", ticked([](W* w) { Click(w->cmdFontMonthDaysBold); })},
            {Setting::CalMonthDaysFontItalic, "F", ticked([](W* w) { Click(w->cmdFontMonthDaysItalic); })},
            {Setting::CalCurrDayFontName, "DejaVu Sans", ticked(pickText(&W::cboFontCurrDay, "DejaVu Sans"))},
            {Setting::CalCurrDayFontSize, "33", ticked([](W* w) { w->spFontSizeCurrDay->setValue(33); })},
            {Setting::CalCurrDayFontColor, "65535", ticked(colour(&W::clColorCurrDay, QColor(255, 255, 0)))},
            {Setting::CalCurrDayFontBold, "F", ticked([](W* w) { Click(w->cmdFontCurrDayBold); })},
            {Setting::CalCurrDayFontItalic, "F", ticked([](W* w) { Click(w->cmdFontCurrDayItalic); })},
            {Setting::CalCurrDayBackground, "", ticked([](W* w) { Click(w->cmdCurrDayBackRemove); })},
        },
        [&] {
            // Both theme files are put back to the shadowed text.
            WriteTheme("Base", shadowed);
            WriteTheme("Other", shadowed);
        });
    EXPECT_TRUE(boxes.Boxes.isEmpty()) << BoxTexts().join('|').toStdString();
}

// Cancel, Esc and the title bar's close store nothing and write no theme, whatever was edited, even
// edits the timer has taken in (which enable the theme's save).
TEST_F(CalendarSettings, CancelEscAndCloseStoreNothingAndLeaveTheThemeAsItWas) {
    const QString dir = WriteBase();
    const QString other = WriteBase("Other");
    // Every setting as "name=value", in the order of the Setting values.
    auto settings = [this] {
        QStringList all;
        for (int i = 0; i < kSettingCount; ++i)
            all << SettingName(static_cast<Setting>(i)) + "=" + Stored(static_cast<Setting>(i));
        return all;
    };
    // Raw bytes, so any rewrite of the theme file shows up, even one that keeps the same keys and
    // values.
    auto bytes = [](const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    Store(Setting::WallpaperShowCalendar, "F");
    Store(Setting::CalThemeName, "Base");
    // The settings taken before any window opens are the reference for every closing.
    const QStringList before = settings();
    // Each way of closing without OK is tried with and without a change of theme.
    for (const bool otherTheme : {false, true})
        for (const char* closing : kClosingsWithoutOk) {
            SCOPED_TRACE(closing);
            auto* w = Open(QStringLiteral("Base"));
            // A QPointer becomes null when its window is deleted.
            const QPointer<QWidget> alive(w);
            Click(w->chkShowCalendar);
            if (otherTheme) Pick(w->cboTheme, w->cboTheme->findText("Other"));
            Click(w->cmdToggle);
            w->txtInnerX->setValue(9);
            Click(w->cmdFontMonthYearBold);
            prompts.ColorAnswers << QColor(0, 0, 255);
            Click(w->clColorWeekdays);
            w->objTimerTimer();
            // The edits were taken in by the tick, so a theme save would now be possible.
            ASSERT_TRUE(w->cmdThemeSave->isEnabled());
            CloseWithoutOk(w, closing);
            FreeClosedWindows();
            // The closed window has been deleted.
            EXPECT_TRUE(alive.isNull());
            const QStringList after = settings();
            // value(i) gives an empty string past the end, so a shorter list fails the comparison
            // instead of reading out of range.
            for (int i = 0; i < before.size(); ++i) EXPECT_EQ(after.value(i), before[i]);
            // Both themes' files are byte for byte kBase: nothing was written.
            EXPECT_EQ(bytes(dir + "theme.ini"), QByteArray(kBase));
            EXPECT_EQ(bytes(other + "theme.ini"), QByteArray(kBase));
            // The in-memory setting still holds the "F" stored above.
            EXPECT_FALSE(AppConfig.WallpaperShowCalendar);
        }
    EXPECT_TRUE(boxes.Boxes.isEmpty()) << BoxTexts().join('|').toStdString();
}

TEST_F(CalendarSettings, OkRefusesWhatItCannotStoreAndStoresNothing) {
    WriteBase();
    // Stored values before any OK, to show that refused OKs store nothing.
    const QString before = Stored(Setting::CalTextboxWidth);
    const QString innerX = Stored(Setting::CalInnerX);
    auto* w = Open(QStringLiteral("Base"));
    const struct {
        int width, height;
        const char* box;
    } sizes[] = {{2000, 100, "wider"}, {100, 1200, "higher"}, {2000, 1200, "wider"}};
    for (const auto& s : sizes) {
        boxes.Boxes.clear();
        w->txtCalBoxWidth->setValue(s.width);
        w->txtCalBoxHeight->setValue(s.height);
        Click(w->cmdOk);
        // Each refusal shows one error box and leaves the window open.
        ASSERT_EQ(boxes.Boxes.size(), 1);
        EXPECT_TRUE(boxes.Boxes[0].Text.contains(s.box)) << boxes.Boxes[0].Text.toStdString();
        EXPECT_EQ(boxes.Boxes[0].Icon, MsgIcon::Error);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Stored(Setting::CalTextboxWidth), before);
    }

    // A background that is no picture: the preview's box, and the OK stops with the loader's error.
    boxes.Boxes.clear();
    // The theme's background is overwritten with text that no picture loader can read.
    QFile bad(Themes() + "Base/bg.png");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // Reopening makes the window read the broken picture.
    w->close();
    FreeClosedWindows();
    w = Open(QStringLiteral("Base"));
    // The preview cannot draw and says so in a box.
    EXPECT_EQ(BoxTexts(), QStringList{strErrorCantDrawCalendar});
    boxes.Boxes.clear();
    Click(w->cmdOk);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    // The refusal names the picture file.
    EXPECT_TRUE(boxes.Boxes[0].Text.contains("bg.png")) << boxes.Boxes[0].Text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Stored(Setting::CalThemeName), "Base"); // as stored by the test, nothing since
    EXPECT_EQ(Stored(Setting::CalTextboxWidth), before);

    // A theme that cannot be written: the error reaches the user; no setting changes, the edits stay.
    Png(Themes() + "Base/bg.png", QSize(120, 90));
    w->close();
    FreeClosedWindows();
    w = Open(QStringLiteral("Base"));
    w->txtInnerX->setValue(9);
    // The edit is taken in, so OK has a theme change to write.
    w->objTimerTimer();
    // The theme's folder is removed, so writing its file fails.
    QDir(Themes() + "Base").removeRecursively();
    boxes.Boxes.clear();
    Click(w->cmdOk);
    ASSERT_EQ(boxes.Boxes.size(), 1);
    EXPECT_TRUE(boxes.Boxes[0].Text.startsWith("Unable to write to " + Themes() + "Base/theme.ini"))
        << boxes.Boxes[0].Text.toStdString();
    EXPECT_TRUE(w->isVisible());
    // The edits stay, so the save can be tried again.
    EXPECT_TRUE(w->cmdThemeSave->isEnabled());
    // No setting changed: the stored inner X is the one from before.
    EXPECT_EQ(Stored(Setting::CalInnerX), innerX);
}

TEST_F(CalendarSettings, ReadOnlyThemeIsNotReplaced) {
    const QString dir = WriteBase();
    auto* w = Open(QStringLiteral("Base"));
    // A theme file turned into a folder cannot be replaced by anyone, root included. The folder fails
    // the reading of what is there already, before anything is written.
    ASSERT_TRUE(QFile::rename(dir + "theme.ini", dir + "kept.ini"));
    ASSERT_TRUE(QDir().mkpath(dir + "theme.ini"));
    ASSERT_TRUE(QFile::copy(dir + "kept.ini", dir + "theme.ini/inside.ini"));
    // Opening the folder as a file fails while the current file is read, before anything is
    // written.
    ExpectThemeSaveRefused(w, dir, "Cannot open file", 7);
    EXPECT_TRUE(QFileInfo(dir + "theme.ini").isDir());
    // The folder and the copy inside it are left untouched.
    EXPECT_EQ(FileText(dir + "theme.ini/inside.ini"), QString::fromLatin1(kBase));
    QDir(dir + "theme.ini").removeRecursively();
    // The real theme file is put back for the permission checks.
    ASSERT_TRUE(QFile::rename(dir + "kept.ini", dir + "theme.ini"));
    // A file or folder marked read-only holds for users other than root (for root, a read-only mount
    // does: SaveRefusesReadOnlyPlaces).
    if (geteuid() == 0) return;
    // Owner read only: the file cannot be opened for writing.
    QFile::setPermissions(dir + "theme.ini", QFile::ReadOwner);
    ExpectThemeSaveRefused(w, dir, "Unable to write to", 8);
    EXPECT_EQ(FileText(dir + "theme.ini"), QString::fromLatin1(kBase));
    QFile::setPermissions(dir + "theme.ini", QFile::ReadOwner | QFile::WriteOwner);
    // A folder without write permission: its files cannot be replaced or created.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    ExpectThemeSaveRefused(w, dir, "Unable to write to", 9);
    EXPECT_EQ(FileText(dir + "theme.ini"), QString::fromLatin1(kBase));
    // Write permission is restored so the test folder can be removed afterwards.
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The theme's file, then its folder, on a read-only mount: nobody can write them, root included.
TEST_F(CalendarSettings, SaveRefusesReadOnlyPlaces) {
    // Mounting needs a private mount namespace; outside one, the test runs itself again inside one
    // and returns.
    if (!InPrivateMountNamespace()) return RunAgainInPrivateMountNamespace();
    const QString dir = WriteBase();
    auto* w = Open(QStringLiteral("Base"));
    // Raised before each save, giving 8 and then 9, so each save is a real change.
    int value = 7;
    // First the file, then the folder, with its trailing slash dropped by chopped(1).
    for (const QString& place : {dir + "theme.ini", dir.chopped(1)}) {
        SCOPED_TRACE(place.toStdString());
        // Binding the place onto itself and then remounting that bind read-only makes just this
        // file or folder read-only.
        ASSERT_TRUE(Mount({"--bind", place, place}));
        ASSERT_TRUE(Mount({"-o", "remount,bind,ro", place}));
        ExpectThemeSaveRefused(w, dir, "Unable to write to", ++value);
        EXPECT_EQ(FileText(dir + "theme.ini"), QString::fromLatin1(kBase));
        // Unmounted so the next place, and the test folder's cleanup, see a writable tree.
        ASSERT_TRUE(Mount({place}, "umount"));
    }
}

// ---------------------------------------------------------------------------------------------------
// The wallpaper the composer draws afterwards

TEST_F(CalendarSettings, ComposedWallpaperShowsTheChosenThemesCalendar) {
    CopyShippedThemes();
    RecordingDesktop desktop;
    SetDesktopBackend(&desktop);
    // A 1920 x 1080 picture of one plain colour, so the calendar is the only thing that can differ
    // between the two compositions.
    const QString picture = Png(folder.Path() + "pictures/plain.png", QSize(1920, 1080), QColor(90, 60, 30));
    auto compose = [&](bool calendar) {
        // Smart-fit placement and the show-calendar switch are set on the live settings record
        // before each composition.
        AppConfig.WallpaperPosition = kPlacementSmartFit;
        AppConfig.WallpaperShowCalendar = calendar;
        // ChangeWallpaper returns an empty string when it succeeds.
        EXPECT_EQ(ChangeWallpaper(picture, AppConfig), QString());
        // Converted to RGB32 so pixels compare equal regardless of the file's format.
        return QImage(WallpaperFileName()).convertToFormat(QImage::Format_RGB32);
    };

    auto* w = Open(QStringLiteral("Default"));
    // Light Box is chosen by a user's pick, and OK stores its settings.
    Pick(w->cboTheme, w->cboTheme->findText("Light Box"));
    Click(w->cmdOk);
    FreeClosedWindows();
    const QImage with = compose(true);
    const QImage without = compose(false);
    // The backend is reset before any ASSERT can return, so no pointer to the local desktop
    // outlives this test.
    SetDesktopBackend(nullptr);
    ASSERT_EQ(with.size(), QSize(1920, 1080));

    // Upper right: the calendar's place from what the OK stored.
    const QRect calendar(1920 - AppConfig.CalWidth - AppConfig.CalMarginHorizontal,
                         AppConfig.CalMarginVertical, AppConfig.CalWidth, AppConfig.CalHeight);
    // The text box lies inside the calendar, offset by the inner position.
    const QRect textBox(calendar.topLeft() + QPoint(AppConfig.CalInnerX, AppConfig.CalInnerY),
                        QSize(AppConfig.CalTextboxWidth, AppConfig.CalTextboxHeight));
    EXPECT_EQ(AppConfig.CalThemeName, "Light Box");
    EXPECT_EQ(calendar.size(), QSize(340, 300));
    // Pixels inside the text box are counted as changed; pixels outside the calendar must not
    // change; the calendar's rim outside the text box is not checked.
    int differing = 0, outside = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            const bool same = with.pixel(x, y) == without.pixel(x, y);
            if (textBox.contains(x, y))
                differing += same ? 0 : 1;
            else if (!calendar.contains(x, y))
                outside += same ? 0 : 1;
        }
    // More than nine tenths of the text box's pixels must differ, which shows the calendar was
    // drawn.
    EXPECT_GT(differing, textBox.width() * textBox.height() * 9 / 10);
    EXPECT_EQ(outside, 0);
    // The theme's own card: opaque off-white left of the day grid.
    EXPECT_EQ(QColor(with.pixel(calendar.left() + 14, calendar.top() + 150)), QColor(252, 251, 247));
}

// ---------------------------------------------------------------------------------------------------
// Downloading themes

TEST_F(CalendarSettings, AThemeInstalledFromTheDownloadsWindowIsReadAndChosen) {
    // A local sample web site serves the downloads list, and the web address points at it.
    TestWebSite site;
    AddDownloadFolders(folder.Path());
    AppConfig.WebUrl = site.Root();
    WriteBase();
    auto* w = Open(QStringLiteral("Base"));
    // Closed without installing: the window stays as it was.
    modals.Answer = [](QWidget* window) {
        auto* downloads = qobject_cast<TfrmDownloads*>(window);
        ASSERT_NE(downloads, nullptr);
        EXPECT_TRUE(downloads->imgThemes->isVisibleTo(downloads));
    };
    Click(w->cmdDownloadThemes);
    EXPECT_EQ(AppConfig.DownloadKind, 2);
    // Exactly one modal window was shown, the downloads window.
    EXPECT_EQ(modals.Shown, QStringList{"TfrmDownloads"});
    EXPECT_TRUE(boxes.Boxes.isEmpty());
    // Without an install the theme choice is unchanged.
    EXPECT_EQ(w->cboTheme->currentText(), "Base");

    // Nightfall installed from the sample site: listed, read with its own fonts, and chosen.
    modals.Answer = [](QWidget* window) {
        auto* downloads = qobject_cast<TfrmDownloads*>(window);
        ASSERT_NE(downloads, nullptr);
        downloads->show();
        QTableView* grid = downloads->grdFiles;
        // Row 1 of the list is Nightfall; a click on its cell selects it before the install.
        ASSERT_EQ(grid->model()->index(1, 0).data().toString(), "Nightfall");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 0)).center());
        Click(downloads->cmdInstall);
        // The downloads window's own log reports the install.
        EXPECT_EQ(downloads->mLogErrors->toPlainText(), "Theme file was installed successfully.");
    };
    Click(w->cmdDownloadThemes);
    EXPECT_EQ(AppConfig.InstalledThemeName, "Nightfall");
    // The new theme is added to the list beside Base.
    EXPECT_EQ(w->cboTheme->count(), 2);
    EXPECT_EQ(w->cboTheme->currentText(), "Nightfall");
    // The installed theme's own faces are shown, not the fallback.
    EXPECT_EQ(w->cboFontMonthYear->currentText(), "Kelbo Blocks");
    EXPECT_EQ(w->cboFontWeekDays->currentText(), "Kelbo Dots");
    EXPECT_EQ(w->txtBackground->text(), Themes() + "Nightfall/background.png");
    EXPECT_TRUE(Log(w).isEmpty()) << Log(w).join('|').toStdString();
    EXPECT_TRUE(boxes.Boxes.isEmpty());

    // The theme installed in this run is listed, read and chosen again after every visit.
    Pick(w->cboTheme, w->cboTheme->findText("Base"));
    modals.Answer = nullptr;
    Click(w->cmdDownloadThemes);
    EXPECT_EQ(w->cboTheme->count(), 2);
    // Nightfall is chosen again after a visit with no install, because the name installed in this
    // run is still held.
    EXPECT_EQ(w->cboTheme->currentText(), "Nightfall");
}

} // namespace

namespace {

// The shipped settings hold the "Default" theme as its OK stores it (the pictures' paths aside, which
// depend on where the program folder is).
TEST_F(CalendarSettings, ShippedSettingsAreTheDefaultTheme) {
    CopyShippedThemes();
    // A key's shipped value, as the settings table holds it.
    auto shipped = [](Setting key) { return QString::fromUtf8(KeyOf(key).Shipped); };
    EXPECT_EQ(shipped(Setting::CalThemeName), "Default");
    auto* w = Open(QStringLiteral("Default"));
    // Ticks the box only when the shipped settings show the calendar.
    if (shipped(Setting::WallpaperShowCalendar) == "T") w->chkShowCalendar->click();
    Click(w->cmdOk);
    for (int i = 0; i < kSettingCount; ++i) {
        const auto key = static_cast<Setting>(i);
        // Picture paths depend on where the program folder is, so they are checked only by their
        // ending below.
        if (key == Setting::CalBackground || key == Setting::CalCurrDayBackground) continue;
        if (key == Setting::AppSplash) continue; // a test folder has the splash off
        // Every other stored setting must equal its shipped value after OK on the Default theme.
        EXPECT_EQ(Stored(key), shipped(key)) << KeyOf(key).Name;
    }
    EXPECT_TRUE(Stored(Setting::CalBackground).endsWith("themes/Default/background.png"));
}

} // namespace
