// The once-a-second scheduler tick: when it opens the popup preview, when it changes the wallpaper
// and with which command, and that settings it cannot use make it do nothing rather than fail or
// change the wallpaper every second.
#include "ScheduleTestSupport.h"
#include "core/change/ChangeCommands.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/uData.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// The due time every table case and most tests measure from; IntervalConfig sets NextChange to it.
const TDateTime kDue = At(2024, 1, 1, 12, 0);
// TDateTime counts in days, so one second is 1/86400 of a day. For example, -30.5 seconds in a
// case becomes kDue - 30.5/86400.
constexpr double kSecond = 1.0 / 86400.0;

// Baseline for the tick table: an interval schedule (type 0) of one hour, last changed an hour
// before kDue and next due at kDue. It uses the list in order, with all seven day flags set and a
// 30-second popup lead. Popups stay off until a case turns them on.
tConfig IntervalConfig() {
    tConfig config;
    config.SchedType = 0;
    config.SchedHours = 1;
    // 1.0 / 24 is one hour in days, so LastChange plus SchedHours lands exactly on NextChange.
    config.LastChange = kDue - 1.0 / 24;
    config.NextChange = kDue;
    config.WallpaperOrdered = true;
    config.AppShowPopupTime = 30;
    config.SchedDays = QStringLiteral("1111111");
    return config;
}

// One row of the DecideTick table: a name for reports, a change to the baseline, the tick's offset
// from kDue, the list size and the expected action.
struct TickCase {
    const char* Name;
    // A captureless lambda converts to this plain function pointer, which is why the rows can use
    // lambdas inside a constant array.
    void (*Setup)(tConfig&);
    double SecondsFromDue;
    // Number of list entries handed to DecideTick; 0 stands for an empty list.
    int Records;
    TickAction Expected;
};

// The rows pin down the timing rules. A change is due only strictly after NextChange: 0 seconds
// gives None and 0.001 gives Next. With a 30-second lead the popup opens strictly inside lead plus
// half a second: -30.5 is too early and -30.4 opens it. An empty list never gets a popup. A popup
// closed for this very NextChange blocks a new one only once the change is due. Settings outside
// the ranges the windows store give None.
const TickCase kTickCases[] = {
    {"waiting", [](tConfig&) {}, -1, 3, TickAction::None},
    {"not due exactly at the time", [](tConfig&) {}, 0, 3, TickAction::None},
    {"due just after the time", [](tConfig&) {}, 0.001, 3, TickAction::Next},
    {"due takes a random entry when not ordered", [](tConfig& c) { c.WallpaperOrdered = false; }, 1, 3,
     TickAction::Random},
    {"negative type does nothing", [](tConfig& c) { c.SchedType = -1; }, 100, 3, TickAction::None},
    {"popup before its lead", [](tConfig& c) { c.AppShowPopup = true; }, -31, 3, TickAction::None},
    {"popup exactly at lead plus half a second is not yet", [](tConfig& c) { c.AppShowPopup = true; }, -30.5,
     3, TickAction::None},
    {"popup inside its lead", [](tConfig& c) { c.AppShowPopup = true; }, -30.4, 3, TickAction::ShowPopup},
    {"popup with lead 0 half a second before",
     [](tConfig& c) { c.AppShowPopup = true, c.AppShowPopupTime = 0; }, -0.4, 3, TickAction::ShowPopup},
    {"popup first when already due", [](tConfig& c) { c.AppShowPopup = true; }, 5, 3, TickAction::ShowPopup},
    {"no popup for an empty list, change when due", [](tConfig& c) { c.AppShowPopup = true; }, 1, 0,
     TickAction::Next},
    {"no popup for an empty list before due", [](tConfig& c) { c.AppShowPopup = true; }, -10, 0,
     TickAction::None},
    {"a popup the user closed: no fresh one once its change is due",
     [](tConfig& c) { c.AppShowPopup = true, c.PopupClosedFor = c.NextChange; }, 0.2, 3, TickAction::Next},
    {"a popup the user closed: a fresh one while its change is ahead",
     [](tConfig& c) { c.AppShowPopup = true, c.PopupClosedFor = c.NextChange; }, -5, 3,
     TickAction::ShowPopup},
    {"a popup closed for an earlier change holds nothing back",
     [](tConfig& c) { c.AppShowPopup = true, c.PopupClosedFor = c.NextChange - 1.0 / 24; }, 5, 3,
     TickAction::ShowPopup},
    {"nothing while the popup shows", [](tConfig& c) { c.AppShowPopup = true, c.PopupShowing = true; }, 60, 3,
     TickAction::None},
    {"pending entry applied when due", [](tConfig& c) { c.AppShowPopup = true, c.PendingWallpaperId = 5; }, 1,
     3, TickAction::ApplyPending},
    {"pending entry: no second popup before due",
     [](tConfig& c) { c.AppShowPopup = true, c.PendingWallpaperId = 5; }, -10, 3, TickAction::None},
    {"pending entry ignored with popups off", [](tConfig& c) { c.PendingWallpaperId = 5; }, 1, 3,
     TickAction::Next},
    {"pending entry ignored with popups off, random",
     [](tConfig& c) { c.PendingWallpaperId = 5, c.WallpaperOrdered = false; }, 1, 3, TickAction::Random},
    {"daily due", [](tConfig& c) { c.SchedType = 1, c.SchedHours = 12; }, 1, 3, TickAction::Next},
    {"weekly due", [](tConfig& c) { c.SchedType = 2, c.SchedDays = QStringLiteral("0100000"); }, 1, 3,
     TickAction::Next},
    // Schedules that never come due again by themselves.
    {"interval of nothing", [](tConfig& c) { c.SchedHours = 0, c.SchedMinutes = 0; }, 1, 3, TickAction::None},
    {"interval of negative parts", [](tConfig& c) { c.SchedHours = -1, c.SchedMinutes = -5; }, 1, 3,
     TickAction::None},
    {"weekly with no day", [](tConfig& c) { c.SchedType = 2, c.SchedDays = QStringLiteral("0000000"); }, 1, 3,
     TickAction::None},
    {"weekly with no day, popups on",
     [](tConfig& c) { c.SchedType = 2, c.SchedDays = QString(), c.AppShowPopup = true; }, -5, 3,
     TickAction::None},
    {"type above 2", [](tConfig& c) { c.SchedType = 3; }, 1, 3, TickAction::None},
    {"type 127", [](tConfig& c) { c.SchedType = 127, c.AppShowPopup = true; }, -5, 3, TickAction::None},
    // Values the program's windows never store.
    {"daily hour 24", [](tConfig& c) { c.SchedType = 1, c.SchedHours = 24; }, 1, 3, TickAction::None},
    {"daily minute 60", [](tConfig& c) { c.SchedType = 1, c.SchedMinutes = 60; }, 1, 3, TickAction::None},
    {"weekly hour -1", [](tConfig& c) { c.SchedType = 2, c.SchedHours = -1; }, 1, 3, TickAction::None},
    {"popup lead 60", [](tConfig& c) { c.AppShowPopup = true, c.AppShowPopupTime = 60; }, 1, 3,
     TickAction::None},
    {"popup lead -1", [](tConfig& c) { c.AppShowPopup = true, c.AppShowPopupTime = -1; }, -0.2, 3,
     TickAction::None},
    {"popup lead 99 with popups off", [](tConfig& c) { c.AppShowPopupTime = 99; }, 1, 3, TickAction::Next},
    {"interval of 100 hours is fine", [](tConfig& c) { c.SchedHours = 100; }, 1, 3, TickAction::Next},
};

// Value-parameterised fixture: gtest runs DecidesThePopupAndTheChange once for each kTickCases
// row.
class TickDecision : public ::testing::TestWithParam<TickCase> {};

// The tick time is kDue plus the row's offset converted to days. The row name is streamed so a
// failure names its case.
TEST_P(TickDecision, DecidesThePopupAndTheChange) {
    const TickCase& c = GetParam();
    tConfig config = IntervalConfig();
    // Setup runs after the baseline is built, so each row states only what differs from it.
    c.Setup(config);
    EXPECT_EQ(DecideTick(config, kDue + c.SecondsFromDue * kSecond, c.Records), c.Expected) << c.Name;
}

// gtest accepts only letters, digits and underscores in test names, so every other character
// becomes '_'. For example, "popup lead -1" becomes "popup_lead__1". The mapped names must still
// differ from one another, or gtest reports duplicates.
INSTANTIATE_TEST_SUITE_P(Cases, TickDecision, ::testing::ValuesIn(kTickCases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Records what the tick asked of the tray form.
struct TickRecorder {
    // Each ChangeKind the tick passed to the change hook, in call order.
    QList<ChangeKind> Changes;
    // Number of times the popup hook was called.
    int Popups = 0;
    // The PopupShowing flag as read inside the popup hook. It shows whether SchedulerTick sets the
    // flag before asking for the popup.
    bool PopupShowingWhenShown = false;
    // What the popup hook returns. It defaults to success; tests replace it with a failure or a
    // throw.
    std::function<bool(tConfig&)> Popup = [](tConfig&) { return true; };
    // The hooks capture config by reference so the popup hook reads the same flag the tick is
    // changing. Both the recorder and config must outlive the returned hooks. The first member is
    // the popup hook and the second the change hook.
    TickHooks Hooks(tConfig& config) {
        return TickHooks{[this, &config] {
                             ++Popups;
                             PopupShowingWhenShown = config.PopupShowing;
                             return Popup(config);
                         },
                         [this](ChangeKind kind) { Changes << kind; }};
    }
};

// Five seconds past due with popups on, the popup comes first and is the tick's whole action: the
// flag is set and no change runs.
TEST(SchedulerTick, OpensThePopupAndMakesNoChangeInTheSameTick) {
    tConfig config = IntervalConfig();
    config.AppShowPopup = true;
    TickRecorder rec;
    SchedulerTick(config, kDue + 5 * kSecond, 3, rec.Hooks(config));
    EXPECT_EQ(rec.Popups, 1);
    EXPECT_TRUE(rec.PopupShowingWhenShown) << "the popup must find the flag set while it is created";
    EXPECT_TRUE(config.PopupShowing);
    EXPECT_TRUE(rec.Changes.isEmpty());
    // While it is open: no second popup, no change.
    for (int s = 6; s < 20; ++s) SchedulerTick(config, kDue + s * kSecond, 3, rec.Hooks(config));
    EXPECT_EQ(rec.Popups, 1);
    EXPECT_TRUE(rec.Changes.isEmpty());
    // It closes by itself with its chosen entry: the next tick applies it.
    config.PopupShowing = false;
    config.PendingWallpaperId = 42;
    SchedulerTick(config, kDue + 21 * kSecond, 3, rec.Hooks(config));
    // The pending entry is applied through the PendingId command instead of the ordinary Next.
    EXPECT_EQ(rec.Changes, QList<ChangeKind>{ChangeKind::PendingId});
    EXPECT_EQ(rec.Popups, 1);
}

// A popup that returns false and one that throws must both leave PopupShowing clear. A flag left
// set would make every later tick do nothing, so no change would ever run again.
TEST(SchedulerTick, APopupThatCannotBeShownClearsTheFlagAndTheChangeGoesAhead) {
    const std::function<bool(tConfig&)> failures[] = {
        [](tConfig&) { return false; },
        [](tConfig&) -> bool { throw std::runtime_error("no window"); },
    };
    for (const auto& failure : failures) {
        tConfig config = IntervalConfig();
        config.AppShowPopup = true;
        TickRecorder rec;
        rec.Popup = failure;
        // Inside the lead: the popup is tried, nothing else happens, the flag is clear again.
        EXPECT_NO_THROW(SchedulerTick(config, kDue - 10 * kSecond, 3, rec.Hooks(config)));
        EXPECT_EQ(rec.Popups, 1);
        EXPECT_FALSE(config.PopupShowing);
        EXPECT_TRUE(rec.Changes.isEmpty());
        // Due: the scheduler is not stuck, the change is made.
        EXPECT_NO_THROW(SchedulerTick(config, kDue + kSecond, 3, rec.Hooks(config)));
        EXPECT_FALSE(config.PopupShowing);
        EXPECT_EQ(rec.Changes, QList<ChangeKind>{ChangeKind::Next});
    }
}

// A default-constructed popup hook means there is no popup window. The tick must not set the flag
// or call the empty function, and the change still runs when due.
TEST(SchedulerTick, WithoutAPopupWindowThePopupStepIsSkipped) {
    tConfig config = IntervalConfig();
    config.AppShowPopup = true;
    QList<ChangeKind> changes;
    const TickHooks hooks{{}, [&](ChangeKind kind) { changes << kind; }};
    SchedulerTick(config, kDue - 10 * kSecond, 3, hooks);
    EXPECT_FALSE(config.PopupShowing);
    SchedulerTick(config, kDue + kSecond, 3, hooks);
    EXPECT_EQ(changes, QList<ChangeKind>{ChangeKind::Next});
}

// The change hook calls SchedulerTick again, two seconds past due, before the first tick returns.
// The inner call must do nothing, so only one change is counted.
TEST(SchedulerTick, ATickInsideARunningTickDoesNothing) {
    tConfig config = IntervalConfig();
    int changes = 0;
    TickHooks hooks;
    hooks.RunChange = [&](ChangeKind) {
        ++changes;
        SchedulerTick(config, kDue + 2 * kSecond, 3, hooks); // as a nested event loop would
    };
    SchedulerTick(config, kDue + kSecond, 3, hooks);
    EXPECT_EQ(changes, 1);
}

// The scheduler with the real change commands on a real list, the clock moved a second per tick.
class ScheduledRun : public ::testing::Test {
protected:
    // Test database: AddFile adds list entries and StoredValue reads back a saved setting.
    ScheduleDatabase db;
    // The run starts at 9:00 on kDue's date. Now() follows this clock, which the 9:02:10
    // expectation below relies on.
    FixedClock clock{TDateTimeToDateTime(At(2024, 1, 1, 9, 0))};
    RecordingBalloons balloons;
    QStringList applied;
    QList<int> popups; // seconds at which a popup was opened
    // Ticks made so far; the first tick is second 1.
    int second = 0;
    // What the popup hook returns; by default the popup cannot be shown.
    std::function<bool()> popup = [] { return false; };

    // The change hook runs the real RunChangeCommand. Its apply function records only the file
    // name, the part after the last '/', and returns an empty text, which raises no balloon.
    TickHooks Hooks() {
        return TickHooks{[this] {
                             popups << second;
                             return popup();
                         },
                         [this](ChangeKind kind) {
                             RunChangeCommand(kind, [this](const QString& path, tConfig&) {
                                 applied << path.section(QLatin1Char('/'), -1);
                                 return QString();
                             });
                         }};
    }
    // Starts the schedule as the program's start-up does, then ticks once a second.
    void Start() {
        // The first due time is derived from the start moment; with a one-minute interval it falls
        // at 9:01:00, second 60.
        AppConfig.LastChange = Now();
        CalcNextChange();
    }
    // Each step moves the clock one second, then runs the optional callback, then ticks. A
    // callback can therefore change the state the same tick then sees.
    void RunFor(int seconds, const std::function<void(int)>& each = {}) {
        for (int i = 0; i < seconds; ++i) {
            clock.At = clock.At.addMSecs(1000);
            ++second;
            if (each) each(second);
            // The list size is read afresh on every tick, so entries added or removed during a run
            // are seen at once.
            SchedulerTick(AppConfig, Now(), dataMod->tabFiles.RecordCount(), Hooks());
        }
    }
};

// A one-minute interval within 270 seconds of ticks leaves room for four changes. The fourth wraps
// to the first entry, because the list is used in order.
TEST_F(ScheduledRun, AOneMinuteIntervalChangesOncePerMinuteInListOrder) {
    db.AddFile(QStringLiteral("/p/"), QStringLiteral("a.jpg"));
    db.AddFile(QStringLiteral("/p/"), QStringLiteral("b.jpg"));
    db.AddFile(QStringLiteral("/p/"), QStringLiteral("c.jpg"));
    AppConfig.SchedType = 0;
    AppConfig.SchedHours = 0;
    AppConfig.SchedMinutes = 1;
    AppConfig.WallpaperOrdered = true;
    Start();
    RunFor(4 * 60 + 30);
    EXPECT_EQ(applied, (QStringList{"a.jpg", "b.jpg", "c.jpg", "a.jpg"}));
    EXPECT_TRUE(balloons.Balloons.isEmpty());
    // Each change also stores the last applied id, and the stored text matches the id in memory.
    EXPECT_EQ(db.StoredValue(Setting::WallpaperLastId), QString::number(AppConfig.WallpaperLastId));
}

TEST_F(ScheduledRun, ThePopupsChoiceIsAppliedWhenItClosesAfterTheDueTime) {
    const int a = db.AddFile(QStringLiteral("/p/"), QStringLiteral("a.jpg"));
    db.AddFile(QStringLiteral("/p/"), QStringLiteral("b.jpg"));
    const int c = db.AddFile(QStringLiteral("/p/"), QStringLiteral("c.jpg"));
    AppConfig.SchedType = 0;
    AppConfig.SchedMinutes = 1;
    AppConfig.WallpaperOrdered = true;
    AppConfig.WallpaperLastId = a;
    AppConfig.AppShowPopup = true;
    AppConfig.AppShowPopupTime = 10;
    // The popup clears the pending entry when it is created and, 20 seconds later, closes by itself
    // with the entry it chose.
    int closeAt = -1;
    // Creating the popup clears any pending entry and sets the close 20 ticks later: opened at 50,
    // it closes at 70.
    popup = [&] {
        AppConfig.PendingWallpaperId = 0;
        closeAt = second + 20;
        return true;
    };
    Start();
    RunFor(90, [&](int s) {
        // The callback runs before the tick of that second, so tick 70 already sees the popup
        // closed with entry c pending.
        if (s == closeAt) {
            AppConfig.PendingWallpaperId = c;
            AppConfig.PopupShowing = false;
        }
    });
    // Opened 10.5 seconds before the due time (the first whole second inside: 50), closed at 70.
    EXPECT_EQ(popups, QList<int>{50});
    EXPECT_EQ(applied, QStringList{"c.jpg"});
    // Applying the pending entry clears it again.
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);
    EXPECT_EQ(AppConfig.WallpaperLastId, c);
    // The change made at 9:01:10 plus the one-minute interval gives 9:02:10, so the next interval
    // counts from the moment of the change. The next popup would fall after the 90 ticks, which is
    // why only one opened.
    EXPECT_NEAR(AppConfig.NextChange, At(2024, 1, 1, 9, 2, 10), 1e-8);
}

// With no entries, each due time gives one "no wallpapers" balloon and moves NextChange on. Two
// due times fall within 150 seconds, and the empty list suppresses every popup.
TEST_F(ScheduledRun, AnEmptyListGivesOneBalloonPerIntervalAndNoPopup) {
    AppConfig.SchedType = 0;
    AppConfig.SchedMinutes = 1;
    AppConfig.AppShowPopup = true;
    AppConfig.AppShowPopupTime = 30;
    Start();
    RunFor(150);
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_TRUE(applied.isEmpty());
    ASSERT_EQ(balloons.Balloons.size(), 2);
    EXPECT_EQ(balloons.Balloons[0].Text, QStringLiteral("There are no wallpapers in the list"));
}

TEST_F(ScheduledRun, VanishedPicturesGiveOneErrorBalloonPerIntervalAndTheListMovesOn) {
    db.AddFile(QStringLiteral("/nowhere/"), QStringLiteral("a.jpg"));
    db.AddFile(QStringLiteral("/nowhere/"), QStringLiteral("b.jpg"));
    AppConfig.SchedType = 0;
    AppConfig.SchedMinutes = 1;
    AppConfig.WallpaperOrdered = true;
    Start();
    QStringList tried;
    // The ticks are run by hand because the apply function here must fail, unlike the one in
    // Hooks.
    for (int i = 0; i < 150; ++i) {
        clock.At = clock.At.addMSecs(1000);
        SchedulerTick(AppConfig, Now(), dataMod->tabFiles.RecordCount(),
                      TickHooks{{}, [&](ChangeKind kind) {
                                    RunChangeCommand(kind, [&](const QString& path, tConfig&) {
                                        tried << path;
                                        return QStringLiteral("File does not exist: ") + path;
                                    });
                                }});
    }
    // Each entry is tried once: after a failure the list moves to the next entry instead of
    // retrying the same one every second.
    EXPECT_EQ(tried, (QStringList{"/nowhere/a.jpg", "/nowhere/b.jpg"}));
    ASSERT_EQ(balloons.Balloons.size(), 2);
    // The failure balloon carries the error icon.
    EXPECT_EQ(balloons.Balloons[1].Icon, BalloonIcon::Error);
}

// Settings the scheduler cannot use: over ten minutes of ticks nothing is changed, no popup opens,
// and no tick raises.
TEST_F(ScheduledRun, UnusableSettingsNeverChangeOrRaise) {
    // One entry, so a usable schedule would have something to apply.
    db.AddFile(QStringLiteral("/p/"), QStringLiteral("a.jpg"));
    struct Bad {
        const char* Name;
        void (*Setup)(tConfig&);
    };
    // Each row leaves exactly one setting outside what the scheduler can use: no interval length,
    // no weekday, an unknown type, an hour or minute out of range, or a popup lead too long.
    const Bad bad[] = {
        {"interval of nothing", [](tConfig& c) { c.SchedType = 0, c.SchedHours = 0, c.SchedMinutes = 0; }},
        {"weekly with no day",
         [](tConfig& c) { c.SchedType = 2, c.SchedHours = 9, c.SchedDays = "0000000"; }},
        {"type 5", [](tConfig& c) { c.SchedType = 5; }},
        {"daily at 25:00", [](tConfig& c) { c.SchedType = 1, c.SchedHours = 25; }},
        {"weekly at 10:75",
         [](tConfig& c) {
             // All days are set, so only the minute of 75 makes this row unusable.
             c.SchedType = 2, c.SchedHours = 10, c.SchedMinutes = 75, c.SchedDays = "1111111";
         }},
        {"popup lead 120", [](tConfig& c) { c.SchedType = 0, c.SchedMinutes = 1, c.AppShowPopupTime = 120; }},
    };
    // Any attempt to open a popup succeeds and is recorded, so a popup opened by mistake cannot go
    // unseen.
    popup = [] { return true; };
    // Rows run one after another on the same AppConfig. Only the popup fields and NextChange are
    // reset here; everything else is left as the previous row set it.
    for (const Bad& b : bad) {
        AppConfig.AppShowPopup = true;
        AppConfig.AppShowPopupTime = 30;
        AppConfig.PopupShowing = false;
        // TDateTime 0 lies long before 2024, so a usable schedule would be due on the first tick.
        AppConfig.NextChange = 0; // long past
        b.Setup(AppConfig);
        applied.clear();
        popups.clear();
        // 600 ticks are ten minutes.
        EXPECT_NO_THROW(RunFor(600)) << b.Name;
        EXPECT_TRUE(applied.isEmpty()) << b.Name;
        EXPECT_TRUE(popups.isEmpty()) << b.Name;
        EXPECT_TRUE(balloons.Balloons.isEmpty()) << b.Name;
    }
}
} // namespace
