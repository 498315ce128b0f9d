// The wallpaper change commands on a real wallpaper list: which row each one applies, and the frame
// around it (balloons, the last wallpaper, the reschedule).
#include "ScheduleTestSupport.h"
#include "core/Messages.h"
#include "core/change/ChangeCommands.h"
#include "core/change/ScheduleCalc.h"
#include "core/data/ConfigStore.h"
#include "core/data/uData.h"

#include <gtest/gtest.h>

namespace {
// Every applied path is this folder plus the file name; Applied strips the folder again.
const QString kFolder = QStringLiteral("/pictures/");

// Records what the commands asked to apply; answers with a chosen error text.
struct RecordingChanger {
    QStringList Paths;
    // Returned to the command as the result of applying: empty means success, and any other text
    // is shown in an error balloon.
    QString Error;
    tConfig* ConfigSeen = nullptr;
    // The lambda captures this, so the recorder must outlive the function it returns. Here it is a
    // fixture member.
    WallpaperChanger Fn() {
        return [this](const QString& path, tConfig& config) {
            Paths << path;
            ConfigSeen = &config;
            return Error;
        };
    }
};

// The database gives the commands a file table through dataMod, the clock stands at 6 May 2024
// 10:00, and balloons are recorded instead of shown.
class ChangeCommands : public ::testing::Test {
protected:
    ScheduleDatabase db;
    FixedClock clock{TDateTimeToDateTime(At(2024, 5, 6, 10, 0))};
    RecordingBalloons balloons;
    RecordingChanger changer;

    QString Applied() const {
        return changer.Paths.isEmpty() ? QString() : changer.Paths.last().mid(kFolder.size());
    }
    // RecNo counts from 1: the first row is 1.
    int CursorRecNo() const { return dataMod->tabFiles.RecNo(); }
};

// Where the cursor stands before the command.
enum class Cursor { First, Second, Last, LastByLastCall };
// Which id the last-wallpaper / pending field holds.
enum class Id { Zero, A, B, C, Missing };

// LastId and Pending fill WallpaperLastId and PendingWallpaperId. Start is where the cursor stands
// before the command, and Expected is the file that must be applied.
struct RowCase {
    const char* Name;
    ChangeKind Kind;
    Id LastId;
    Id Pending;
    Cursor Start;
    const char* Expected;
};

// After the deletion the table has rows a, b and c. Next and Previous move from the last id
// wherever the cursor stands, and wrap at either end. Without a last id they apply the current
// row; with a deleted one they move from the cursor. A pending id that is missing applies the
// current row, unless Last() left the table at its end, in which case the first row is applied.
const RowCase kRowCases[] = {
    {"next with no last id applies the current row", ChangeKind::Next, Id::Zero, Id::Zero, Cursor::First,
     "a.jpg"},
    {"next with no last id keeps a moved cursor", ChangeKind::Next, Id::Zero, Id::Zero, Cursor::Second,
     "b.jpg"},
    {"next moves on from the last id", ChangeKind::Next, Id::A, Id::Zero, Cursor::Last, "b.jpg"},
    {"next wraps from the last row to the first", ChangeKind::Next, Id::C, Id::Zero, Cursor::First, "a.jpg"},
    {"next with a deleted last id moves on from the cursor", ChangeKind::Next, Id::Missing, Id::Zero,
     Cursor::First, "b.jpg"},
    {"next with a deleted last id wraps from the cursor", ChangeKind::Next, Id::Missing, Id::Zero,
     Cursor::Last, "a.jpg"},
    {"previous moves back from the last id", ChangeKind::Previous, Id::C, Id::Zero, Cursor::First, "b.jpg"},
    {"previous wraps from the first row to the last", ChangeKind::Previous, Id::A, Id::Zero, Cursor::Second,
     "c.jpg"},
    {"previous with no last id applies the current row", ChangeKind::Previous, Id::Zero, Id::Zero,
     Cursor::Second, "b.jpg"},
    {"previous with a deleted last id moves back from the cursor", ChangeKind::Previous, Id::Missing,
     Id::Zero, Cursor::Last, "b.jpg"},
    {"previous with a deleted last id wraps from the cursor", ChangeKind::Previous, Id::Missing, Id::Zero,
     Cursor::First, "c.jpg"},
    {"pending applies the chosen entry", ChangeKind::PendingId, Id::A, Id::C, Cursor::First, "c.jpg"},
    {"pending with no id applies the current row", ChangeKind::PendingId, Id::A, Id::Zero, Cursor::Second,
     "b.jpg"},
    {"pending with a deleted id applies the current row", ChangeKind::PendingId, Id::Zero, Id::Missing,
     Cursor::Second, "b.jpg"},
    {"pending with a deleted id at the table's end goes to the first row", ChangeKind::PendingId, Id::Zero,
     Id::Missing, Cursor::LastByLastCall, "a.jpg"},
    {"pending found after the table's end stays on it", ChangeKind::PendingId, Id::Zero, Id::B,
     Cursor::LastByLastCall, "b.jpg"},
};

class RowChoice : public ChangeCommands, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowChoice, AppliesTheExpectedRowAndLeavesTheCursorOnIt) {
    const RowCase& c = GetParam();
    const int a = db.AddFile(kFolder, QStringLiteral("a.jpg"));
    const int b = db.AddFile(kFolder, QStringLiteral("b.jpg"));
    // This entry is deleted below, leaving an id that names no row.
    const int gone = db.AddFile(kFolder, QStringLiteral("gone.jpg"));
    const int cId = db.AddFile(kFolder, QStringLiteral("c.jpg"));
    // A deleted entry: ids are never reused, so its id names no row.
    ASSERT_TRUE(dataMod->tabFiles.Locate(QStringLiteral("id"), gone));
    dataMod->tabFiles.Delete();
    // Id::Zero maps to 0, meaning that no entry is named.
    const auto idOf = [&](Id id) {
        switch (id) {
        case Id::A:
            return a;
        case Id::B:
            return b;
        case Id::C:
            return cId;
        case Id::Missing:
            return gone;
        default:
            return 0;
        }
    };
    AppConfig.WallpaperLastId = idOf(c.LastId);
    AppConfig.PendingWallpaperId = idOf(c.Pending);
    TTable& files = dataMod->tabFiles;
    switch (c.Start) {
    case Cursor::First:
        files.First();
        break;
    case Cursor::Second:
        // The comma operator runs both moves as one statement.
        files.First(), files.Next();
        break;
    case Cursor::Last:
        files.First(), files.MoveBy(2);
        break; // reached by moving: not at the end
    case Cursor::LastByLastCall:
        files.Last();
        break;
    }

    RunChangeCommand(c.Kind, changer.Fn());

    // Exactly one apply per command.
    ASSERT_EQ(changer.Paths.size(), 1);
    EXPECT_EQ(Applied(), QString::fromLatin1(c.Expected));
    EXPECT_EQ(files.FieldAsString(QStringLiteral("filename")), QString::fromLatin1(c.Expected));
    EXPECT_EQ(AppConfig.WallpaperLastId, files.FieldAsInteger(QStringLiteral("id")));
    // Other commands leave the pending id as it was, even a missing one.
    EXPECT_EQ(AppConfig.PendingWallpaperId, c.Kind == ChangeKind::PendingId ? 0 : idOf(c.Pending))
        << "only the pending-id command clears the pending entry";
}

INSTANTIATE_TEST_SUITE_P(Cases, RowChoice, ::testing::ValuesIn(kRowCases), [](const auto& info) {
    std::string name = info.param.Name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST_F(ChangeCommands, OneEntryIsAppliedAgainByEveryCommand) {
    const int a = db.AddFile(kFolder, QStringLiteral("only.jpg"));
    AppConfig.WallpaperLastId = a;
    // ScriptedRandom records each draw as its (low, high) range. With no script given, the draws
    // here use whatever it returns by default.
    ScriptedRandom random;
    for (ChangeKind kind :
         {ChangeKind::Next, ChangeKind::Previous, ChangeKind::Random, ChangeKind::PendingId})
        RunChangeCommand(kind, changer.Fn());
    EXPECT_EQ(changer.Paths, QStringList(4, kFolder + QStringLiteral("only.jpg")));
    // With one row the draw is not repeated even though it hits the current row.
    EXPECT_EQ(random.Calls, (QList<QPair<int, int>>{{1, 1}}));
}

TEST_F(ChangeCommands, RandomDrawsOverTheWholeListAndRedrawsTheCurrentRow) {
    db.AddFile(kFolder, QStringLiteral("a.jpg"));
    db.AddFile(kFolder, QStringLiteral("b.jpg"));
    db.AddFile(kFolder, QStringLiteral("c.jpg"));
    dataMod->tabFiles.First();
    dataMod->tabFiles.Next(); // current row 2
    {
        // Draws hitting current row 2 are repeated: 2, 2, then 3 gives c.jpg. Each draw is over
        // the whole list, 1..3.
        ScriptedRandom random({2, 2, 3});
        RunChangeCommand(ChangeKind::Random, changer.Fn());
        EXPECT_EQ(Applied(), QStringLiteral("c.jpg"));
        EXPECT_EQ(random.Calls, (QList<QPair<int, int>>{{1, 3}, {1, 3}, {1, 3}}));
    }
    {
        ScriptedRandom random({1});
        // c is now current, so 1 is accepted at once and the cursor is left on row 1.
        RunChangeCommand(ChangeKind::Random, changer.Fn());
        EXPECT_EQ(Applied(), QStringLiteral("a.jpg"));
        EXPECT_EQ(CursorRecNo(), 1);
    }
}

TEST_F(ChangeCommands, RandomWithTwoEntriesAlwaysAppliesTheOtherOne) {
    db.AddFile(kFolder, QStringLiteral("a.jpg"));
    db.AddFile(kFolder, QStringLiteral("b.jpg"));
    // The program's own generator.
    for (int i = 0; i < 40; ++i) {
        const QString before = dataMod->tabFiles.FieldAsString(QStringLiteral("filename"));
        RunChangeCommand(ChangeKind::Random, changer.Fn());
        ASSERT_NE(Applied(), before) << "round " << i;
    }
}

// Entries are told apart by id, not path: both entries are applied in turn before other.jpg.
TEST_F(ChangeCommands, TheSamePathListedTwiceIsAppliedOnceForEachEntry) {
    const int first = db.AddFile(kFolder, QStringLiteral("same.jpg"));
    const int second = db.AddFile(kFolder, QStringLiteral("same.jpg"));
    db.AddFile(kFolder, QStringLiteral("other.jpg"));
    QList<int> ids;
    for (int i = 0; i < 3; ++i) {
        RunChangeCommand(ChangeKind::Next, changer.Fn());
        ids << AppConfig.WallpaperLastId;
    }
    EXPECT_EQ(changer.Paths,
              (QStringList{kFolder + "same.jpg", kFolder + "same.jpg", kFolder + "other.jpg"}));
    EXPECT_EQ(ids.mid(0, 2), (QList<int>{first, second}));
}

TEST_F(ChangeCommands, AnEmptyListShowsTheInformationBalloonAndStillReschedules) {
    AppConfig.SchedType = 0;
    AppConfig.SchedHours = 1;
    AppConfig.WallpaperLastId = 7;
    AppConfig.PendingWallpaperId = 9;
    // The stored value is set so the test can see that an empty list does not overwrite it.
    SetConfigValue(SettingName(Setting::WallpaperLastId), QStringLiteral("7"));

    // Nothing is applied. The balloon has the application title and an info icon and lasts 10,000
    // ms. The last id stays 7 in memory and in storage. LastChange is now, NextChange is one hour
    // later, and the pending id is cleared.
    RunChangeCommand(ChangeKind::PendingId, changer.Fn());

    EXPECT_TRUE(changer.Paths.isEmpty());
    ASSERT_EQ(balloons.Balloons.size(), 1);
    EXPECT_EQ(balloons.Balloons[0].Title, AppConfig.AppTitle);
    EXPECT_EQ(balloons.Balloons[0].Text, QStringLiteral("There are no wallpapers in the list"));
    EXPECT_EQ(balloons.Balloons[0].Icon, BalloonIcon::Info);
    EXPECT_EQ(balloons.Balloons[0].TimeoutMs, 10000);
    EXPECT_EQ(AppConfig.WallpaperLastId, 7);
    EXPECT_EQ(db.StoredValue(Setting::WallpaperLastId), QStringLiteral("7"));
    EXPECT_NEAR(AppConfig.LastChange, At(2024, 5, 6, 10, 0), 1e-8);
    EXPECT_NEAR(AppConfig.NextChange, At(2024, 5, 6, 11, 0), 1e-8);
    EXPECT_EQ(AppConfig.PendingWallpaperId, 0);

    // Without a tray that shows balloons the command runs just the same: it reschedules from now.
    SetBalloonSink(nullptr);
    clock.At = clock.At.addMSecs(25 * 60 * 1000);
    RunChangeCommand(ChangeKind::Next, changer.Fn());
    SetBalloonSink(&balloons);
    EXPECT_EQ(balloons.Balloons.size(), 1);
    EXPECT_NEAR(AppConfig.LastChange, At(2024, 5, 6, 10, 25), 1e-8);
    EXPECT_NEAR(AppConfig.NextChange, At(2024, 5, 6, 11, 25), 1e-8);
}

// Folder and name are joined unchanged, blanks, brackets and accents included. The changer
// receives the global AppConfig itself.
TEST_F(ChangeCommands, ASuccessfulChangeAppliesFolderPlusNameAndRemembersTheEntry) {
    db.AddFile(QStringLiteral("/home/ana/Fotos de playa/"), QStringLiteral("Día 1 (copia).jpg"));
    AppConfig.SchedType = 0;
    AppConfig.SchedMinutes = 15;

    RunChangeCommand(ChangeKind::Next, changer.Fn());

    EXPECT_EQ(changer.Paths, QStringList{QStringLiteral("/home/ana/Fotos de playa/Día 1 (copia).jpg")});
    EXPECT_EQ(changer.ConfigSeen, &AppConfig);
    EXPECT_TRUE(balloons.Balloons.isEmpty());
    const int id = dataMod->tabFiles.FieldAsInteger(QStringLiteral("id"));
    EXPECT_EQ(AppConfig.WallpaperLastId, id);
    EXPECT_EQ(db.StoredValue(Setting::WallpaperLastId), QString::number(id));
    // The interval counts from this change: 10:00 + 15 min.
    EXPECT_NEAR(AppConfig.NextChange, At(2024, 5, 6, 10, 15), 1e-8);
}

// A failed apply still records the entry as the last id and stores it, so the next Next moves on
// to there.jpg instead of retrying.
TEST_F(ChangeCommands, AFailedChangeShowsTheErrorAndTheNextCommandMovesOnFromIt) {
    const int missing = db.AddFile(kFolder, QStringLiteral("vanished.jpg"));
    db.AddFile(kFolder, QStringLiteral("there.jpg"));
    AppConfig.WallpaperLastId = 0;
    changer.Error = QStringLiteral("File does not exist: /pictures/vanished.jpg");

    RunChangeCommand(ChangeKind::Next, changer.Fn());

    ASSERT_EQ(balloons.Balloons.size(), 1);
    EXPECT_EQ(balloons.Balloons[0].Text, changer.Error);
    EXPECT_EQ(balloons.Balloons[0].Icon, BalloonIcon::Error);
    EXPECT_EQ(balloons.Balloons[0].Title, AppConfig.AppTitle);
    EXPECT_EQ(AppConfig.WallpaperLastId, missing);
    EXPECT_EQ(db.StoredValue(Setting::WallpaperLastId), QString::number(missing));
    EXPECT_NEAR(AppConfig.LastChange, At(2024, 5, 6, 10, 0), 1e-8);

    changer.Error.clear();
    RunChangeCommand(ChangeKind::Next, changer.Fn());
    EXPECT_EQ(Applied(), QStringLiteral("there.jpg"));
}

// The id stays -3 in memory, but the stored setting is written as 0.
TEST_F(ChangeCommands, AnIdOfZeroOrBelowIsStoredAsZero) {
    db.AddFileWithId(-3, kFolder, QStringLiteral("odd.jpg"));
    RunChangeCommand(ChangeKind::Next, changer.Fn());
    EXPECT_EQ(AppConfig.WallpaperLastId, -3);
    EXPECT_EQ(db.StoredValue(Setting::WallpaperLastId), QStringLiteral("0"));
}

// With the table closed, the schedule has already moved to 10:00 and 12:00 when EDatabaseError
// reaches the caller. Nothing has been applied.
TEST_F(ChangeCommands, ADatabaseErrorReachesTheCallerAfterTheScheduleMovedOn) {
    AppConfig.SchedType = 0;
    AppConfig.SchedHours = 2;
    dataMod->tabFiles.Close();
    EXPECT_THROW(RunChangeCommand(ChangeKind::Next, changer.Fn()), EDatabaseError);
    EXPECT_NEAR(AppConfig.LastChange, At(2024, 5, 6, 10, 0), 1e-8);
    EXPECT_NEAR(AppConfig.NextChange, At(2024, 5, 6, 12, 0), 1e-8);
    EXPECT_TRUE(changer.Paths.isEmpty());
}
} // namespace
