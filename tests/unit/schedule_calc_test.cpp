// When the next automatic change is due, for the interval, daily and weekly schedules.
#include "ScheduleTestSupport.h"
#include "core/Exceptions.h"
#include "core/change/ScheduleCalc.h"

#include <gtest/gtest.h>

namespace {
// 2024-01-01 is a Monday, 2024-01-06 a Saturday, 2024-01-07 a Sunday.
constexpr TDateTime kUntouched = 12345.5;

// One row of the table. Type 0 is the interval, 1 daily and 2 weekly. Days lists Sunday to
// Saturday, with index 0 for Sunday. Expected equal to kUntouched means NextChange must be left as
// it was.
struct CalcCase {
    const char* Name;
    int Type;
    int Hours;
    int Minutes;
    const char* Days;
    TDateTime LastChange;
    TDateTime Now;
    TDateTime Expected;
};

// Worked examples: 10:00 + 2 h 30 min gives 12:30. The interval counts from LastChange and ignores
// Now, and a negative part counts as zero, so -1 h 45 min gives 10:45. Daily and weekly count from
// Now: a time equal to Now is still today, while 400 ms past it is tomorrow. Daily at 00:00 from
// 28 February 2024 gives 29 February, a leap day. Any day character other than '1' is off, and
// with no day on, nothing is set.
const CalcCase kCalcCases[] = {
    {"interval adds hours and minutes", 0, 2, 30, "", At(2024, 1, 1, 10), At(2024, 1, 1, 10),
     At(2024, 1, 1, 12, 30)},
    {"interval ignores the clock", 0, 1, 0, "", At(2024, 1, 1, 10), At(2024, 3, 1), At(2024, 1, 1, 11)},
    {"interval of nothing is the last change", 0, 0, 0, "", At(2024, 1, 1, 10), At(2024, 1, 1, 10),
     At(2024, 1, 1, 10)},
    {"interval ignores a negative part", 0, -1, 45, "", At(2024, 1, 1, 10), At(2024, 1, 1, 10),
     At(2024, 1, 1, 10, 45)},
    {"interval past midnight", 0, 3, 0, "", At(2024, 12, 31, 23), At(2024, 12, 31, 23), At(2025, 1, 1, 2)},
    {"daily before the time", 1, 8, 30, "", 0, At(2024, 1, 1, 8, 20), At(2024, 1, 1, 8, 30)},
    {"daily exactly at the time", 1, 8, 30, "", 0, At(2024, 1, 1, 8, 30), At(2024, 1, 1, 8, 30)},
    {"daily 400 ms after the time", 1, 8, 30, "", 0, At(2024, 1, 1, 8, 30, 0, 400), At(2024, 1, 2, 8, 30)},
    {"daily after the time on new year's eve", 1, 23, 59, "", 0, At(2024, 12, 31, 23, 59, 30),
     At(2025, 1, 1, 23, 59)},
    {"daily at midnight", 1, 0, 0, "", 0, At(2024, 2, 28, 12), At(2024, 2, 29, 0, 0)},
    {"weekly Monday, on Monday after the time", 2, 9, 0, "0100000", 0, At(2024, 1, 1, 10), At(2024, 1, 8, 9)},
    {"weekly Monday, on Monday before the time", 2, 11, 0, "0100000", 0, At(2024, 1, 1, 10),
     At(2024, 1, 1, 11)},
    {"weekly Sunday only, on Sunday after the time", 2, 9, 0, "1000000", 0, At(2024, 1, 7, 10),
     At(2024, 1, 14, 9)},
    {"weekly Sunday only, on Saturday", 2, 9, 0, "1000000", 0, At(2024, 1, 6, 10), At(2024, 1, 7, 9)},
    {"weekly Monday, on Saturday: second week", 2, 9, 0, "0100000", 0, At(2024, 1, 6, 10), At(2024, 1, 8, 9)},
    {"weekly Saturday, on Sunday", 2, 9, 0, "0000001", 0, At(2024, 1, 7, 8), At(2024, 1, 13, 9)},
    {"weekly Saturday, on Saturday after the time", 2, 9, 0, "0000001", 0, At(2024, 1, 13, 9, 0, 0, 1),
     At(2024, 1, 20, 9)},
    {"weekly every day, late on Saturday", 2, 6, 15, "1111111", 0, At(2024, 1, 6, 22), At(2024, 1, 7, 6, 15)},
    {"weekly Tuesday and Friday, on Wednesday", 2, 12, 0, "0010010", 0, At(2024, 1, 3, 8),
     At(2024, 1, 5, 12)},
    {"weekly across a month end", 2, 9, 0, "0100000", 0, At(2024, 1, 30, 10), At(2024, 2, 5, 9)},
    {"weekly short day list: missing days are off", 2, 9, 0, "01", 0, At(2024, 1, 2, 10), At(2024, 1, 8, 9)},
    {"weekly with no day chosen", 2, 9, 0, "0000000", 0, At(2024, 1, 2, 10), kUntouched},
    {"weekly with an empty day list", 2, 9, 0, "", 0, At(2024, 1, 2, 10), kUntouched},
    {"weekly with other characters than 1", 2, 9, 0, "x2Y-T 0", 0, At(2024, 1, 2, 10), kUntouched},
    {"negative type", -1, 1, 0, "1111111", At(2024, 1, 1, 10), At(2024, 1, 1, 10), kUntouched},
    {"type above 2", 3, 1, 0, "1111111", At(2024, 1, 1, 10), At(2024, 1, 1, 10), kUntouched},
};

class CalcNextChangeTable : public ::testing::TestWithParam<CalcCase> {};

TEST_P(CalcNextChangeTable, ComputesTheNextChange) {
    const CalcCase& c = GetParam();
    tConfig config;
    // The schedule fields are int8_t, so the casts keep the table readable as int.
    config.SchedType = static_cast<int8_t>(c.Type);
    config.SchedHours = static_cast<int8_t>(c.Hours);
    config.SchedMinutes = static_cast<int8_t>(c.Minutes);
    config.SchedDays = QString::fromLatin1(c.Days);
    config.LastChange = c.LastChange;
    // Preset so that the cases which must leave NextChange alone can be told apart from a computed
    // value.
    config.NextChange = kUntouched;
    CalcNextChange(config, c.Now);
    // 1e-8 days is under a millisecond.
    EXPECT_NEAR(config.NextChange, c.Expected, 1e-8)
        << c.Name << ": got "
        << qPrintable(TDateTimeToDateTime(config.NextChange).toString(Qt::ISODateWithMs));
}

// gtest parameter names may hold only letters, digits and underscores, so every other character
// becomes '_'. The cast to unsigned char keeps isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Cases, CalcNextChangeTable, ::testing::ValuesIn(kCalcCases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(CalcNextChange, DailyAndWeeklyTimesOutsideTheDayRaiseTheConversionError) {
    struct Bad {
        int Type, Hours, Minutes;
    };
    // Daily and weekly times need hours from 0 to 23 and minutes from 0 to 59. Outside that range
    // CalcNextChange throws EConvertError and leaves NextChange untouched.
    for (const Bad b : {Bad{1, 24, 0}, Bad{1, 0, 60}, Bad{1, -1, 0}, Bad{2, 25, 0}, Bad{2, 8, -5}}) {
        tConfig config;
        config.SchedType = static_cast<int8_t>(b.Type);
        config.SchedHours = static_cast<int8_t>(b.Hours);
        config.SchedMinutes = static_cast<int8_t>(b.Minutes);
        config.SchedDays = QStringLiteral("1111111");
        config.NextChange = kUntouched;
        try {
            CalcNextChange(config, At(2024, 1, 1, 10));
            ADD_FAILURE() << "no error for type " << b.Type << " " << b.Hours << ":" << b.Minutes;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to time encode"));
        }
        EXPECT_EQ(config.NextChange, kUntouched);
    }
    // The interval takes any number of hours.
    tConfig interval;
    // SchedType keeps its default, which the expected result shows is the interval. 100 h from 1
    // January 00:00 is 4 days and 4 h, giving 5 January 04:00. 100 still fits in int8_t, whose
    // largest value is 127.
    interval.SchedHours = 100;
    interval.LastChange = At(2024, 1, 1);
    EXPECT_NO_THROW(CalcNextChange(interval, At(2024, 1, 1)));
    EXPECT_NEAR(interval.NextChange, At(2024, 1, 5, 4), 1e-8);
}

TEST(CalcNextChange, WithoutArgumentsWorksOnTheSettingsAtTheClocksTime) {
    // FixedClock fixes the time that Now() returns. At 08:30:00.400 the daily 08:30 has just
    // passed, so the next change is tomorrow.
    FixedClock clock(TDateTimeToDateTime(At(2024, 1, 1, 8, 30, 0, 400)));
    InitConfig(AppConfig);
    AppConfig.SchedType = 1;
    AppConfig.SchedHours = 8;
    AppConfig.SchedMinutes = 30;
    CalcNextChange();
    EXPECT_NEAR(AppConfig.NextChange, At(2024, 1, 2, 8, 30), 1e-8);
    // The global config is reset so that these schedule settings do not reach other tests.
    InitConfig(AppConfig);
}

// The schedule computes in local wall-clock time. On the days the clocks change, a daily time inside
// the skipped hour is passed as soon as the clocks jump, and an interval is counted on the wall clock.
TEST(CalcNextChange, FollowsTheWallClockOnDaylightSavingChangeDays) {
    // The local time zone is switched for this scope only.
    ScopedTimeZone zone("Europe/Madrid");
    const auto utc = [](int month, int day, int hour, int minute, int second = 0) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    FixedClock clock(utc(3, 31, 0, 59)); // 01:59 CET, one minute before the clocks jump to 03:00
    ASSERT_NEAR(Now(), At(2024, 3, 31, 1, 59), 1e-8) << "the time zone was not applied";

    tConfig daily;
    daily.SchedType = 1;
    daily.SchedHours = 2;
    daily.SchedMinutes = 30;
    // 02:30 on 31 March does not exist on the local clock, yet it is still the next time computed.
    CalcNextChange(daily, Now());
    EXPECT_NEAR(daily.NextChange, At(2024, 3, 31, 2, 30), 1e-8);
    EXPECT_EQ(DecideChange(daily, Now()), TickAction::None);
    clock.At = utc(3, 31, 1, 0, 1); // 03:00:01 CEST, 62 seconds later
    EXPECT_NEAR(Now(), At(2024, 3, 31, 3, 0, 1), 1e-8);
    // With WallpaperOrdered left unset, a due change is random. The interval below sets it and
    // gets Next.
    EXPECT_EQ(DecideChange(daily, Now()), TickAction::Random);
    CalcNextChange(daily, Now());
    // Once past, the next change is 02:30 on the following day.
    EXPECT_NEAR(daily.NextChange, At(2024, 4, 1, 2, 30), 1e-8);

    // Autumn: 03:00 CEST becomes 02:00 CET at 01:00 UTC, so the hour from 02:00 comes twice.
    tConfig interval;
    interval.SchedType = 0;
    interval.SchedHours = 1;
    interval.WallpaperOrdered = true;
    // 00:30 UTC is 02:30 CEST, which is UTC+2. One hour on the wall clock gives 03:30.
    clock.At = utc(10, 27, 0, 30); // 02:30 CEST
    interval.LastChange = Now();
    CalcNextChange(interval, Now());
    EXPECT_NEAR(interval.NextChange, At(2024, 10, 27, 3, 30), 1e-8);
    clock.At = utc(10, 27, 1, 30); // 02:30 CET: an hour has gone by, the wall clock shows the same
    EXPECT_EQ(DecideChange(interval, Now()), TickAction::None);
    // 02:30:01 UTC is 03:30:01 CET, which is UTC+1, just past the 03:30 due time.
    clock.At = utc(10, 27, 2, 30, 1); // 03:30:01 CET
    EXPECT_EQ(DecideChange(interval, Now()), TickAction::Next);

    // Weekly on the autumn Sunday itself, in the repeated hour.
    tConfig weekly;
    weekly.SchedType = 2;
    weekly.SchedHours = 2;
    weekly.SchedMinutes = 45;
    weekly.SchedDays = QStringLiteral("1000000");
    // 00:50 UTC is 02:50 CEST on Sunday. 02:45 will come again an hour later in CET, but today
    // counts as passed, so the change goes to the next Sunday.
    clock.At = utc(10, 27, 0, 50); // 02:50 CEST: today's 02:45 has passed
    CalcNextChange(weekly, Now());
    EXPECT_NEAR(weekly.NextChange, At(2024, 11, 3, 2, 45), 1e-8);
}
} // namespace
