// Calendar geometry: placement on the screen, the grid, week start, header kinds and alignment,
// shadow offsets, today's mark and its pictures, and what a failing picture leaves behind.
#include "ProgramFolder.h"
#include "Recorders.h"
#include "RoundMetricsFont.h"
#include "TestFiles.h"
#include "core/Exceptions.h"
#include "core/ScreenSize.h"
#include "core/Seams.h"
#include "core/Startup.h"
#include "core/data/ConfigStore.h"
#include "core/image/Calendar.h"
#include "core/themes/CalendarThemes.h"
#include "core/themes/ThemeFile.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

TFont Font(int size, TColor color) {
    TFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Size = size;
    font.Color = color;
    return font;
}

tConfig CalendarConfig() {
    tConfig config;
    config.CalPosition = 0;
    config.CalMarginHorizontal = 10;
    config.CalMarginVertical = 20;
    config.CalWidth = 210;
    config.CalHeight = 170;
    config.CalInnerX = 5;
    config.CalInnerY = 7;
    config.CalTextboxWidth = 200; // CW = 28
    config.CalTextboxHeight = 160;
    config.CalHeader = 1;
    config.CalMonthFont = Font(12, clWhite);
    config.CalWeekDaysFont = Font(8, clWhite);
    config.CalMonthDaysFont = Font(8, clWhite);
    config.CalCurrDayFont = Font(8, clYellow);
    return config;
}

// The settings above in the font whose measures are round numbers: the month at 16 pixels per
// character (16 high), weekday names and days at 12 (12 high). So with the grid at (15, 27), columns
// 28 wide and rows 20 high (160 div 8: header, weekdays, six weeks), a day's cell in column c and row r
// has its centre at (29 + 28 c, 37 + 20 r), and a day of one digit starts 6 pixels left of and above it.
tConfig MeasuredConfig() {
    tConfig config = CalendarConfig();
    for (TFont* font :
         {&config.CalMonthFont, &config.CalWeekDaysFont, &config.CalMonthDaysFont, &config.CalCurrDayFont})
        font->Name = RoundMetricsFontFamily();
    config.CalMonthFont.Size = 12;
    config.CalWeekDaysFont.Size = config.CalMonthDaysFont.Size = config.CalCurrDayFont.Size = 9;
    return config;
}

const CalendarText* Find(const CalendarLayout& layout, const QString& text) {
    for (const CalendarText& t : layout.Texts)
        if (t.Text == text && (t.kind == CalendarText::Day || t.kind == CalendarText::Today)) return &t;
    return nullptr;
}

class ImageCalendar : public testing::Test {
protected:
    FixedClock clock{QDateTime(QDate(2023, 1, 15), QTime(12, 0))};
    void SetUp() override { SetScreenSize(QSize(800, 600)); }
    void TearDown() override { SetScreenSize(QSize()); }
};

} // namespace

TEST_F(ImageCalendar, NinePositionsUseTheScreenNotTheBitmap) {
    const QPoint expected[9] = {{10, 20},   {400 - 105, 20}, {800 - 210 - 10, 20}, {10, 300 - 85},
                                {295, 215}, {580, 215},      {10, 600 - 170 - 20}, {295, 410},
                                {580, 410}};
    for (int position = 0; position <= 8; ++position) {
        tConfig config = CalendarConfig();
        config.CalPosition = static_cast<int16_t>(position);
        // A bitmap smaller than the screen: the calendar may fall outside it, which is no fault.
        QImage bitmap(100, 80, QImage::Format_BGR888);
        bitmap.fill(Qt::black);
        DrawCalendar(bitmap, config);
        EXPECT_EQ(QPoint(config.CalLeft, config.CalTop), expected[position] + QPoint(5, 7)) << position;
    }
    // A position outside the grid is drawn as top left instead of at an undefined place.
    tConfig config = CalendarConfig();
    config.CalPosition = 12;
    EXPECT_EQ(LayoutCalendar(config, QSize(800, 600), QDate(2023, 1, 15)).Origin, QPoint(10, 20));
}

// Every value the settings' fields can hold: where the calendar's own 32-bit arithmetic holds the
// result, it is drawn just the same (here far off the bitmap, which stays as it was); where a position
// lies beyond it, or a font is larger than can be made, nothing at all is drawn and the drawing fails.
TEST_F(ImageCalendar, SettingsAtTheLimitsOfTheirFields) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const struct {
        const char* what;
        std::function<void(tConfig&)> set;
        bool drawn;
        QPoint grid; // CalLeft, CalTop when drawn
    } cases[] = {
        {"widest calendar at the left", [](tConfig& c) { c.CalWidth = kMax; }, true, {15, 27}},
        {"widest calendar centred",
         [](tConfig& c) { c.CalWidth = kMax, c.CalPosition = 1; },
         true,
         {400 - kMax / 2 + 5, 27}},
        {"most negative width centred",
         [](tConfig& c) { c.CalWidth = kMin, c.CalPosition = 1; },
         true,
         {400 + (1 << 30) + 5, 27}},
        {"widest calendar at the right",
         [](tConfig& c) { c.CalWidth = kMax, c.CalPosition = 2; },
         true,
         {800 - kMax - 10 + 5, 27}},
        {"most negative width at the right",
         [](tConfig& c) { c.CalWidth = kMin, c.CalPosition = 2; },
         false,
         {}},
        {"the grid beyond the range",
         [](tConfig& c) { c.CalWidth = -(kMax - 800), c.CalPosition = 2; },
         false,
         {}},
        {"tallest calendar at the bottom",
         [](tConfig& c) { c.CalHeight = kMax, c.CalPosition = 7; },
         true,
         {295 + 5, 600 - kMax - 20 + 7}},
        {"most negative height at the bottom",
         [](tConfig& c) { c.CalHeight = kMin, c.CalPosition = 8; },
         false,
         {}},
        {"most negative height in the middle row",
         [](tConfig& c) { c.CalHeight = kMin + 1, c.CalPosition = 3; },
         true,
         {15, 300 + (kMax / 2) + 7}},
        {"margins at their limits",
         [](tConfig& c) { c.CalMarginHorizontal = -32768, c.CalMarginVertical = 32767, c.CalPosition = 2; },
         true,
         {800 - 210 + 32768 + 5, 32767 + 7}},
        {"widest text box, header centred",
         [](tConfig& c) { c.CalTextboxWidth = kMax, c.CalMonthAlign = 1; },
         true,
         {15, 27}},
        {"widest text box, header at the right",
         [](tConfig& c) { c.CalTextboxWidth = kMax, c.CalMonthAlign = 2; },
         false,
         {}},
        {"tallest text box", [](tConfig& c) { c.CalTextboxHeight = kMax; }, true, {15, 27}},
        {"largest font size", [](tConfig& c) { c.CalMonthFont.Size = kMax; }, false, {}},
        {"a font too large to be made", [](tConfig& c) { c.CalCurrDayFont.Size = 100000; }, false, {}},
        {"most negative font size", [](tConfig& c) { c.CalWeekDaysFont.Size = kMin; }, true, {15, 27}},
        {"strongest shadow",
         [](tConfig& c) { c.CalTextShadow = true, c.CalTextShadowOffset = -128; },
         true,
         {15, 27}},
    };
    for (const auto& c : cases) {
        tConfig config = CalendarConfig();
        c.set(config);
        config.CalLeft = config.CalTop = -1;
        QImage bitmap(800, 600, QImage::Format_BGR888);
        bitmap.fill(QColor(0, 0, 255));
        const QImage before = bitmap;
        if (c.drawn) {
            EXPECT_NO_THROW(DrawCalendar(bitmap, config)) << c.what;
            EXPECT_EQ(QPoint(config.CalLeft, config.CalTop), c.grid) << c.what;
        } else {
            EXPECT_THROW(DrawCalendar(bitmap, config), Exception) << c.what;
            EXPECT_EQ(bitmap, before) << c.what << ": nothing is drawn";
            EXPECT_EQ(QPoint(config.CalLeft, config.CalTop), QPoint(-1, -1)) << c.what;
        }
    }
}

TEST_F(ImageCalendar, WeekStartAndNumberOfWeekRows) {
    const struct {
        QDate month;
        int weekBegins;
        QPoint first, last; // where day 1 and the month's last day start
    } cases[] = {
        {QDate(2023, 1, 1), 0, {23, 71}, {73, 151}},   // Sunday the 1st, weeks from Sunday: column 0
        {QDate(2023, 1, 1), 1, {191, 71}, {45, 171}},  // the same month from Monday: seventh column
        {QDate(2022, 10, 1), 0, {191, 71}, {45, 171}}, // 31 days from the last column: all six weeks
        {QDate(2026, 2, 1), 0, {23, 71}, {185, 131}},  // non-leap February from the first column: four
        {QDate(2024, 2, 1), 1, {107, 71}, {101, 151}}, // leap February, Thursday the 1st
    };
    for (const auto& c : cases) {
        tConfig config = MeasuredConfig();
        config.CalWeekBegins = static_cast<uint8_t>(c.weekBegins);
        const CalendarLayout layout = LayoutCalendar(config, QSize(800, 600), c.month.addDays(3));
        const CalendarText* first = Find(layout, QStringLiteral("1"));
        const CalendarText* last = Find(layout, QString::number(c.month.daysInMonth()));
        ASSERT_TRUE(first && last);
        EXPECT_EQ(first->Position, c.first) << c.month.toString().toStdString();
        EXPECT_EQ(last->Position, c.last) << c.month.toString().toStdString();
        EXPECT_EQ(Find(layout, QString::number(c.month.daysInMonth() + 1)), nullptr);
    }
    // Weekday names follow the week start.
    tConfig config = CalendarConfig();
    const QLocale locale = QLocale::system();
    auto weekday = [&](int c) {
        const auto layout = LayoutCalendar(config, QSize(800, 600), QDate(2023, 1, 1));
        return layout.Texts[1 + c].Text;
    };
    config.CalWeekBegins = 0;
    EXPECT_EQ(weekday(0), locale.dayName(7, QLocale::ShortFormat));
    config.CalWeekBegins = 3;
    EXPECT_EQ(weekday(0), locale.dayName(1, QLocale::ShortFormat));
    EXPECT_EQ(weekday(6), locale.dayName(7, QLocale::ShortFormat));
}

TEST_F(ImageCalendar, HeaderKindsRowsAndAlignment) {
    const QSize screen(800, 600);
    const QDate date(2023, 1, 15);
    const QString month = QLocale::system().standaloneMonthName(1, QLocale::LongFormat);
    for (int8_t header : {int8_t(-1), int8_t(0)}) {
        tConfig config = MeasuredConfig();
        config.CalHeader = header;
        const CalendarLayout layout = LayoutCalendar(config, screen, date);
        EXPECT_EQ(layout.Rows, 7);
        EXPECT_EQ(layout.RowHeight, 22); // 160 div 7
        // The weekday names take row 0: the first one, 3 letters wide, centred on (29, 38).
        EXPECT_EQ(layout.Texts.front().kind, CalendarText::WeekDay);
        const int letters = int(layout.Texts.front().Text.size());
        EXPECT_EQ(layout.Texts.front().Position, QPoint(29 - 6 * letters, 38 - 6));
    }
    tConfig config = MeasuredConfig();
    for (int8_t header : {int8_t(1), int8_t(5)}) {
        config.CalHeader = header;
        const CalendarLayout layout = LayoutCalendar(config, screen, date);
        EXPECT_EQ(layout.Rows, 8);
        EXPECT_EQ(layout.RowHeight, 20);
        EXPECT_EQ(layout.Texts.front().Text, month);
    }
    // Month and year, 16 pixels per character, 16 high, in row 0 (centre 37): its top at 29; from
    // the grid's left edge (15), centred on 115, or flush with the right edge (215).
    config.CalHeader = 2;
    const QString text = month + QStringLiteral(" 2023");
    const int width = 16 * int(text.size());
    const int expectedX[3] = {15, 115 - width / 2, 215 - width};
    for (uint8_t align = 0; align < 3; ++align) {
        config.CalMonthAlign = align;
        const CalendarText header = LayoutCalendar(config, screen, date).Texts.front();
        EXPECT_EQ(header.Text, text);
        EXPECT_EQ(header.Position, QPoint(expectedX[align], 29)) << int(align);
    }
    // A header of odd width (17 pixels per character) on the right lies one pixel right of flush.
    config.CalHeader = 1;
    config.CalMonthFont.Size = 13;
    const int oddWidth = 17 * int(month.size());
    config.CalMonthAlign = 2;
    EXPECT_EQ(LayoutCalendar(config, screen, date).Texts.front().Position.x(),
              215 - oddWidth + (oddWidth % 2));
}

TEST_F(ImageCalendar, ShadowOffsetsAndTodaysFont) {
    const struct {
        bool on;
        int8_t offset;
        uint8_t direction;
        QPoint shadow;
    } cases[] = {{false, 3, 3, {0, 0}}, {true, 3, 0, {-3, -3}}, {true, 3, 1, {3, -3}}, {true, 3, 2, {-3, 3}},
                 {true, 3, 3, {3, 3}},  {true, 3, 4, {0, 0}},   {true, 0, 3, {0, 0}}};
    for (const auto& c : cases) {
        tConfig config = CalendarConfig();
        config.CalTextShadow = c.on;
        config.CalTextShadowOffset = c.offset;
        config.CalTextShadowDirection = c.direction;
        EXPECT_EQ(LayoutCalendar(config, QSize(800, 600), QDate(2023, 1, 15)).Shadow, c.shadow);
    }
    // Today's number is drawn in its own (here much larger) font but placed with the day font: the
    // 15th, a Sunday in the fourth week row, centred on (29, 117), two digits 12 wide and 12 high.
    tConfig config = MeasuredConfig();
    config.CalCurrDayFont.Size = 30;
    const CalendarLayout layout = LayoutCalendar(config, QSize(800, 600), QDate(2023, 1, 15));
    const CalendarText* today = Find(layout, QStringLiteral("15"));
    ASSERT_TRUE(today);
    EXPECT_EQ(today->kind, CalendarText::Today);
    EXPECT_EQ(today->Font, &config.CalCurrDayFont);
    EXPECT_EQ(today->CellCentre, QPoint(29, 117));
    EXPECT_EQ(today->Position, QPoint(17, 111));
    EXPECT_EQ(Find(layout, QStringLiteral("14"))->kind, CalendarText::Day);
}

TEST_F(ImageCalendar, DrawsTextInsideTheGridFromTheTopOfItsBox) {
    tConfig config = CalendarConfig();
    config.CalTextShadow = true;
    config.CalTextShadowOffset = 1;
    config.CalTextShadowDirection = 3;
    QImage bitmap(800, 600, QImage::Format_BGR888);
    bitmap.fill(QColor(0, 0, 255));
    DrawCalendar(bitmap, config);
    EXPECT_EQ(bitmap.format(), QImage::Format_BGR888);
    // Every white (text) pixel lies inside the text box; today's number is yellow; the shadow is black.
    QRect white, yellow;
    bool black = false;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb p = bitmap.pixel(x, y);
            if (p == qRgb(255, 255, 255)) white |= QRect(x, y, 1, 1);
            if (p == qRgb(255, 255, 0)) yellow |= QRect(x, y, 1, 1);
            black |= p == qRgb(0, 0, 0);
        }
    const QRect box(15, 27, 200, 160);
    EXPECT_TRUE(box.contains(white)) << white.x() << "," << white.y() << " " << white.width() << "x"
                                     << white.height();
    // The header's letters start near the top of row 0, not a whole ascent higher (baseline mistake).
    EXPECT_GE(white.top(), 27);
    EXPECT_LE(white.top(), 27 + 20);
    EXPECT_FALSE(yellow.isEmpty());
    EXPECT_TRUE(black);
    EXPECT_TRUE(yellow.intersects(QRect(15, 107, 28, 20))); // today's cell: column 0, row 4
}

TEST_F(ImageCalendar, PicturesTransparencyAndFailures) {
    QTemporaryDir dir;
    // Background: a BMP whose bottom-left colour (magenta) is transparent; a green square inside.
    QImage background(40, 30, QImage::Format_RGB32);
    background.fill(QColor(255, 0, 255));
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) background.setPixel(x, y, qRgb(0, 255, 0));
    const QString backgroundFile = dir.filePath(QStringLiteral("back.bmp"));
    ASSERT_TRUE(background.save(backgroundFile, "BMP"));

    tConfig config = CalendarConfig();
    QImage bitmap(800, 600, QImage::Format_BGR888);
    // Drawn at its own pixel size, whatever its name says ("@2x").
    const QString highDensityName = dir.filePath(QStringLiteral("back@2x.bmp"));
    ASSERT_TRUE(background.save(highDensityName, "BMP"));
    for (const QString& file : {backgroundFile, highDensityName}) {
        config.CalBackground = file;
        bitmap.fill(QColor(0, 0, 255));
        DrawCalendar(bitmap, config);
        EXPECT_EQ(bitmap.pixel(10 + 6, 20 + 6), qRgb(0, 255, 0));
        EXPECT_EQ(bitmap.pixel(10 + 14, 20 + 6), qRgb(0, 255, 0)) << file.toStdString();
        EXPECT_EQ(bitmap.pixel(10 + 30, 20 + 2), qRgb(0, 0, 255)); // magenta was transparent
    }

    // A missing picture behind today's number: the cells before today are drawn, then it fails.
    config.CalBackground.clear();
    config.CalCurrDayBackground = dir.filePath(QStringLiteral("missing.png"));
    config.CalLeft = config.CalTop = -1;
    bitmap.fill(QColor(0, 0, 255));
    EXPECT_THROW(DrawCalendar(bitmap, config), Exception);
    EXPECT_EQ(QPoint(config.CalLeft, config.CalTop), QPoint(15, 27));
    auto drawnNear = [&](QPoint centre) {
        for (int y = -8; y <= 8; ++y)
            for (int x = -12; x <= 12; ++x)
                if (bitmap.pixel(centre + QPoint(x, y)) == qRgb(255, 255, 255)) return true;
        return false;
    };
    EXPECT_TRUE(drawnNear({197, 97}));  // the 14th: Saturday, third week row
    EXPECT_FALSE(drawnNear({57, 117})); // the 16th: Monday, fourth week row

    // A picture named with the wrong extension is not sniffed: it fails like a broken one.
    const QString misnamed = dir.filePath(QStringLiteral("today.png"));
    ASSERT_TRUE(background.save(misnamed, "BMP"));
    config.CalCurrDayBackground = misnamed;
    EXPECT_THROW(DrawCalendar(bitmap, config), Exception);
}

// data.db is made before anyone knows where the program folder will be. A new user's first calendar
// still has the Default theme's pictures, the ones the calendar settings show, found in the program
// folder wherever that folder is, moved after the first start too.
TEST_F(ImageCalendar, TheShippedSettingsDrawTheDefaultThemeWhereverTheProgramFolderIs) {
    TestProgramFolder first({}, QStringLiteral("Kelbo first"));
    CopyTree(QStringLiteral(KELBO_SOURCE_DIR "/data/themes/Default"), first.Path() + "themes/Default");
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("Programs/Kelbo moved/"));
    CopyTree(first.Path(), moved);
    for (const QString& folder : {first.Path(), moved}) {
        SCOPED_TRACE(folder.toStdString());
        first.CloseDataModule();
        ASSERT_TRUE(OpenDataModule(folder));
        LoadConfiguration();
        const std::optional<ThemeRecord> theme =
            ReadThemeFile(CalendarThemeFolder(QStringLiteral("Default")));
        ASSERT_TRUE(theme.has_value());
        EXPECT_TRUE(AppConfig.CalBackground.startsWith(folder));
        EXPECT_EQ(AppConfig.CalBackground, (*theme)[ThemeKeyId::Background].Text);
        EXPECT_EQ(AppConfig.CalCurrDayBackground, (*theme)[ThemeKeyId::BackgroundCurrentDay].Text);

        // The wallpaper's calendar has the theme's frame: against the bare text, most of the pixels
        // of the background picture's place differ.
        tConfig config = AppConfig;
        QImage drawn(800, 600, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        QImage bare = drawn;
        DrawCalendar(drawn, config);
        config.CalBackground.clear();
        config.CalCurrDayBackground.clear();
        DrawCalendar(bare, config);
        const QRect frame(QPoint(config.CalLeft - config.CalInnerX, config.CalTop - config.CalInnerY),
                          QImageReader(AppConfig.CalBackground).size());
        int framed = 0;
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                framed += drawn.pixel(x, y) != bare.pixel(x, y);
        EXPECT_GT(framed, frame.width() * frame.height() / 2);
    }
    first.CloseDataModule();
}
