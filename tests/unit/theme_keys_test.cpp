// The theme key table against the themes the program ships (written by the calendar settings
// window's writer): every key, in the table's order, with a value the reader takes.
#include "core/services/FontCharsets.h"
#include "core/themes/ProfileFile.h"
#include "core/themes/ThemeKeys.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <iterator>

namespace {

TEST(ThemeKeys, TheShippedThemesHoldEveryKeyInOrderWithinItsRange) {
    const QDir themes(QStringLiteral(KELBO_SOURCE_DIR "/data/themes"));
    const QStringList names = themes.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_GE(names.size(), 4);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = themes.filePath(name) + QStringLiteral("/") + QLatin1String(kThemeFileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList written;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0) written << line.left(equals);
        }
        QStringList table;
        for (const ThemeKey& key : kThemeKeys) table << QLatin1String(key.Name);
        EXPECT_EQ(written, table);

        const TProfileFile ini(path);
        const QString section = QLatin1String(kThemeSection);
        for (const ThemeKey& key : kThemeKeys) {
            SCOPED_TRACE(key.ReadName);
            // The reader's spelling finds the writer's line.
            const std::optional<QString> value = ini.Read(section, QLatin1String(key.ReadName));
            ASSERT_TRUE(value.has_value());
            if (key.Kind == ThemeValue::Integer || key.Kind == ThemeValue::Colour) {
                const std::optional<int> number = TProfileFile::ParseInteger(*value);
                ASSERT_TRUE(number.has_value()) << value->toStdString();
                EXPECT_GE(*number, RangeOf(key).Low);
                EXPECT_LE(*number, RangeOf(key).High);
            } else if (key.Kind == ThemeValue::Boolean) {
                EXPECT_TRUE(*value == QLatin1String("0") || *value == QLatin1String("1"));
            } else if (key.Kind == ThemeValue::Charset) {
                EXPECT_TRUE(std::any_of(CharSetTable.begin(), CharSetTable.end(), [&](const TCharSetRec& c) {
                    return *value == QLatin1String(c.Name);
                }));
            } else {
                EXPECT_FALSE(value->isEmpty());
            }
        }
    }
}

// A theme's number is taken in the range of its key's setting, the one range the value has. These are
// the ranges a theme's numbers are taken in: a range changed in the settings table changes which
// themes read whole, and fails here.
TEST(ThemeKeys, NumbersAreTakenInTheRangesOfTheirSettings) {
    using K = ThemeKeyId;
    const struct {
        K key;
        Setting setting;
        int low, high;
    } rows[] = {
        {K::MarginHorizontal, Setting::CalMarginHorizontal, 0, INT_MAX},
        {K::MarginVertical, Setting::CalMarginVertical, 0, INT_MAX},
        {K::BoxWidth, Setting::CalTextboxWidth, 0, INT_MAX},
        {K::BoxHeight, Setting::CalTextboxHeight, 0, INT_MAX},
        {K::Position, Setting::CalPosition, 0, 8},
        {K::Header, Setting::CalHeader, 0, 2},
        {K::HeaderAlign, Setting::CalMonthAlign, 0, 2},
        {K::ShadowOffset, Setting::CalTextShadowOffset, 0, 5},
        {K::ShadowDirection, Setting::CalTextShadowDirection, 0, 3},
        {K::WeekBegins, Setting::CalWeekBegins, 0, 1},
        {K::MonthYearSize, Setting::CalMonthFontSize, 0, 100},
        {K::MonthYearColor, Setting::CalMonthFontColor, 0, INT_MAX},
        {K::WeekDaysSize, Setting::CalWeekDaysFontSize, 0, 100},
        {K::WeekDaysColor, Setting::CalWeekDaysFontColor, 0, INT_MAX},
        {K::MonthDaysSize, Setting::CalMonthDaysFontSize, 0, 100},
        {K::MonthDaysColor, Setting::CalMonthDaysFontColor, 0, INT_MAX},
        {K::CurrentDaySize, Setting::CalCurrDayFontSize, 0, 100},
        {K::CurrentDayColor, Setting::CalCurrDayFontColor, 0, INT_MAX},
        {K::InnerPositionX, Setting::CalInnerX, 0, INT_MAX},
        {K::InnerPositionY, Setting::CalInnerY, 0, INT_MAX},
    };
    int numbers = 0;
    for (const ThemeKey& key : kThemeKeys)
        numbers += key.Kind == ThemeValue::Integer || key.Kind == ThemeValue::Colour;
    EXPECT_EQ(numbers, static_cast<int>(std::size(rows)));
    for (const auto& row : rows) {
        const ThemeKey& key = KeyOf(row.key);
        SCOPED_TRACE(key.Name);
        EXPECT_EQ(key.Key, row.setting);
        EXPECT_EQ(RangeOf(key).Low, KeyOf(row.setting).Low);
        EXPECT_EQ(RangeOf(key).High, KeyOf(row.setting).High);
        EXPECT_EQ(RangeOf(key).Low, row.low);
        EXPECT_EQ(RangeOf(key).High, row.high);
    }
    // A charset is taken at the first 20 positions of its face's list.
    EXPECT_EQ(RangeOf(KeyOf(K::MonthYearCharset)).Low, 0);
    EXPECT_EQ(RangeOf(KeyOf(K::WeekDaysCharset)).High, 19);
}

} // namespace
