// The settings store: exact keys, the value encodings with their field widths, how a load that
// meets a bad number stops, the stored names and read order, the settings table against the shipped
// database and the sources, and several keys stored as one change.
#include "ProgramFolder.h"
#include "core/data/ConfigStore.h"
#include "core/data/SettingsKeys.h"
#include "core/data/uData.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The keys LoadConfiguration reads, in the order it reads them.
QStringList ConfigurationKeys() {
    // The first kLoadedSettingCount entries of the key table are the loaded keys; the entries
    // after them are the keys read only where needed.
    QStringList list;
    for (int i = 0; i < kLoadedSettingCount; ++i) list << QString::fromLatin1(kSettingKeys[i].Name);
    return list;
}

// Whether a stored text is a value the program gives a meaning to: its encoding's form and, for a
// number, the table's range.
bool SettingAllows(Setting key, const QString& stored) {
    const SettingKey& k = KeyOf(key);
    // Text and Picture accept any text; every other encoding checks its form.
    switch (k.Encoding) {
    case SettingEncoding::Boolean:
        // Only uppercase T and F pass, which matches the load reading only "T" as true.
        return stored == QLatin1String("T") || stored == QLatin1String("F");
    case SettingEncoding::Number:
    case SettingEncoding::Colour:
    case SettingEncoding::HotKey: {
        // The pattern is checked besides toLongLong, so only digits with an optional leading minus
        // pass. The value must then lie within Low..High, e.g. "24" for SchedHours is refused by
        // range and "+5" by form.
        static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
        bool ok = false;
        const qint64 value = stored.toLongLong(&ok);
        return ok && decimal.match(stored).hasMatch() && value >= k.Low && value <= k.High;
    }
    case SettingEncoding::Days: {
        // Exactly seven characters, each 0 or 1: "010101" and "01010102" both fail.
        static const QRegularExpression days(QStringLiteral("^[01]{7}$"));
        return days.match(stored).hasMatch();
    }
    case SettingEncoding::Text:
    case SettingEncoding::Picture:
        break;
    }
    // Reached only for Text and Picture.
    return true;
}

class ConfigStore : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test opens its own program folder.
    void SetUp() override { folder.OpenDataModule(); }
    TestProgramFolder folder;
};

TEST_F(ConfigStore, KeysMatchExactlyAndSettingAddsOrChangesOneRow) {
    // Lookup is exact: the lowercase spelling of an existing key reads as empty, just like a key
    // that does not exist.
    EXPECT_EQ(GetConfigValue(SettingName(Setting::SchedType)), "0");
    EXPECT_EQ(GetConfigValue(SettingName(Setting::SchedType).toLower()), "");
    EXPECT_EQ(GetConfigValue("NO_SUCH_KEY"), "");
    const int rows = dataMod->tabConfig.RecordCount();
    SetConfigValue("NEW_KEY", "one");
    SetConfigValue("NEW_KEY", "two");
    // The first write added a row and the second changed it, so the count grows by exactly one.
    EXPECT_EQ(dataMod->tabConfig.RecordCount(), rows + 1);
    EXPECT_EQ(GetConfigValue("NEW_KEY"), "two");
    // This key differs only in case, so it becomes a separate row and leaves NEW_KEY alone.
    SetConfigValue("new_key", "three"); // another key
    EXPECT_EQ(GetConfigValue("NEW_KEY"), "two");
    // Stored, not just cached.
    folder.OpenDataModule();
    // Reopening reads from the file, so both case-distinct rows must have been written there.
    EXPECT_EQ(GetConfigValue("NEW_KEY"), "two");
    EXPECT_EQ(GetConfigValue("new_key"), "three");
}

// Only digits with an optional leading minus that fit in 32 bits are valid, and leading zeros are
// allowed ("007" is 7). Plus signs, spaces, hex forms, fractions and values past INT32_MAX all
// fail.
TEST(StrToIntTest, StrictDecimal) {
    struct Case {
        const char* text;
        bool valid;
        int32_t value;
    };
    const Case cases[] = {
        {"0", true, 0},
        {"-1", true, -1},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"+5", false, 0},
        {"0x1F", false, 0},
        {"$1F", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
        {"99999999999999999999", false, 0},
        {"007", true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.valid) {
            EXPECT_EQ(StrToInt(c.text), c.value);
        } else {
            try {
                StrToInt(c.text);
                ADD_FAILURE() << "no error";
            } catch (const EConvertError& e) {
                // The message quotes the input whole, so "1 " keeps its trailing space inside the
                // quotes.
                EXPECT_EQ(e.Message(), QString("'%1' is not a valid integer value").arg(c.text));
            }
        }
    }
}

// Each case writes the raw value with SQL, which goes around SetConfigValue's typed checks. It
// then refreshes the cached table and reloads, so the field shows how the load converts the text.
TEST_F(ConfigStore, ValuesConvertByTheirEncodingIntoTheFieldWidth) {
    struct Case {
        Setting key;
        QVariant stored;
        std::function<int64_t()> field;
        int64_t expected;
    };
    const tConfig& c = AppConfig;
    // The expected values show each field's width. 300 wraps to 300 - 256 = 44 in a byte, -1 gives
    // 255 in an unsigned byte, and 255 gives -1 in a signed one. 65537 gives 1 and -40000 gives
    // -40000 + 65536 = 25536 in 16 bits, and the charset keeps 4294 & 0xFF = 198. For SchedActive,
    // only "T" reads as 1.
    const Case cases[] = {
        {Setting::SchedType, "-1", [&] { return c.SchedType; }, -1},
        {Setting::WallpaperResample, "-1", [&] { return c.WallpaperResample; }, 255},
        {Setting::AppTrayDblClick, "300", [&] { return c.AppTrayDblClick; }, 44},
        {Setting::AppShowPopupTime, "255", [&] { return c.AppShowPopupTime; }, -1},
        {Setting::CalPosition, "65537", [&] { return c.CalPosition; }, 1},
        {Setting::CalInnerX, "-40000", [&] { return c.CalInnerX; }, 25536},
        {Setting::WallpaperLastId, "2147483647", [&] { return c.WallpaperLastId; }, INT32_MAX},
        {Setting::WallpaperBackground, "-2147483633", [&] { return c.WallpaperBackground; }, -2147483633LL},
        {Setting::CalMonthFontCharset, "4294", [&] { return c.CalMonthFont.Charset; }, 4294 & 0xFF},
        {Setting::CalCurrDayFontSize, "72", [&] { return c.CalCurrDayFont.Size; }, 72},
        {Setting::HkNextWallpaper, "49230", [&] { return c.HkNextWallpaper; }, 49230},
        {Setting::SchedActive, "T", [&] { return c.SchedActive; }, 1},
        {Setting::SchedActive, "t", [&] { return c.SchedActive; }, 0},
        {Setting::SchedActive, "True", [&] { return c.SchedActive; }, 0},
        {Setting::SchedActive, "1", [&] { return c.SchedActive; }, 0},
        {Setting::SchedActive, "", [&] { return c.SchedActive; }, 0},
        {Setting::SchedActive, QVariant(), [&] { return c.SchedActive; }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(KeyOf(k.key).Name) + " = " + k.stored.toString().toStdString());
        dataMod->qryQuery.SetSQL("update configuration set value = ? where key = ?",
                                 {k.stored, SettingName(k.key)});
        // Exactly one row must change; a key missing from the table stops the test instead of
        // checking a stale field.
        ASSERT_EQ(dataMod->qryQuery.ExecSQL(), 1);
        // Without Refresh, the load would read the table as it was cached before the SQL update.
        dataMod->tabConfig.Refresh();
        LoadConfiguration();
        EXPECT_EQ(k.field(), k.expected);
    }
}

// Bold and italic come from separate keys. Underline is set only in memory and must survive the
// load, while the name and colour fields keep their shipped values.
TEST_F(ConfigStore, BoldAndItalicKeysSetOnlyTheirOwnFlag) {
    SetConfigValue(SettingName(Setting::CalMonthFontItalic), "T");
    SetConfigValue(SettingName(Setting::CalMonthFontBold), "F");
    AppConfig.CalMonthFont.Underline = true;
    LoadConfiguration();
    EXPECT_TRUE(AppConfig.CalMonthFont.Italic);
    EXPECT_FALSE(AppConfig.CalMonthFont.Bold);
    EXPECT_TRUE(AppConfig.CalMonthFont.Underline);
    EXPECT_EQ(AppConfig.CalMonthFont.Name, "DejaVu Sans");
    EXPECT_EQ(AppConfig.CalCurrDayFont.Color, 65535);
}

// The stored names and the order LoadConfiguration reads them in are the file format of data.db: the
// files already written hold these keys under these names. A key added later is read after these
// (or, like the web paths, only where it is needed) and leaves this list as it is.
TEST(SettingsTable, StoredNamesAndReadOrderAreTheFileFormat) {
    // Builds the 24 font keys, six parts for each of four fonts, one font after another, e.g.
    // CAL_MONTH_FONTNAME up to CAL_CURRDAY_FONTCHARSET.
    QStringList fonts;
    for (const char* font : {"MONTH", "WEEKDAYS", "MONTHDAYS", "CURRDAY"})
        for (const char* part : {"NAME", "SIZE", "COLOR", "BOLD", "ITALIC", "CHARSET"})
            fonts << QStringLiteral("CAL_%1_FONT%2").arg(font, part);
    const QStringList order = QStringList{"APP_TRAY_DBL_CLICK",
                                          "APP_LOAD_WINDOWS",
                                          "APP_SPLASH",
                                          "APP_EXIT_AFTER_CHANGE",
                                          "APP_EXIT_POPUP_CONFIRM",
                                          "APP_CHANGE_AT_START",
                                          "APP_EXIT_CONFIRM",
                                          "APP_SHOWPOPUP",
                                          "APP_SHOWPOPUP_TIME",
                                          "APP_LANGUAGE",
                                          "APP_PRIORITY",
                                          "WALLPAPER_POSITION",
                                          "WALLPAPER_ORDERED",
                                          "WALLPAPER_LAST_ID",
                                          "WALLPAPER_RESAMPLE",
                                          "WALLPAPER_BACKGROUND",
                                          "WALLPAPER_RESAMPLE_MIN_PERCENT",
                                          "CAL_CURRDAY_BACKGROUND",
                                          "SCHED_ACTIVE",
                                          "SCHED_TYPE",
                                          "SCHED_HOURS",
                                          "SCHED_MINUTES",
                                          "SCHED_DAYS",
                                          "CAL_POSITION",
                                          "WALLPAPER_SHOW_CALENDAR",
                                          "CAL_SHOW_FRAME",
                                          "CAL_MARK_DAY",
                                          "CAL_HEADER",
                                          "CAL_MARGIN_HORIZONTAL",
                                          "CAL_MARGIN_VERTICAL",
                                          "CAL_WIDTH",
                                          "CAL_HEIGHT",
                                          "CAL_MONTH_ALIGN"} +
                              fonts +
                              QStringList{"CAL_WEEK_BEGINS",
                                          "CAL_BACKGROUND",
                                          "HK_USEHOTKEYS",
                                          "HK_NEXTWALLPAPER",
                                          "HK_PREVWALLPAPER",
                                          "HK_RANDOMWALLPAPER",
                                          "HK_LOCKCOMPUTER",
                                          "CAL_TEXTSHADOW",
                                          "CAL_TEXTSHADOW_OFFSET",
                                          "CAL_TEXTSHADOW_DIRECTION",
                                          "MONITOR_ACTIVE",
                                          "MONITOR_FOLDER",
                                          "APP_SKIN",
                                          "CAL_THEME_NAME",
                                          "CAL_INNER_X",
                                          "CAL_INNER_Y",
                                          "CAL_TEXTBOX_WIDTH",
                                          "CAL_TEXTBOX_HEIGHT"};
    // 33 keys before the fonts, 24 font keys and 18 after them make 75.
    ASSERT_EQ(order.size(), 75);
    // Only the first 75 loaded keys are compared, so keys appended later leave this test passing,
    // while any rename or reorder among the 75 fails it.
    EXPECT_EQ(ConfigurationKeys().first(order.size()), order);
    const QStringList webPaths{"WEB_URL_LANGUAGES", "WEB_URL_THEMES", "WEB_URL_UPDATECOUNTER",
                               "WEB_URL_CHECKUPDATE"};
    QStringList readWhereNeeded;
    for (int i = kLoadedSettingCount; i < kSettingCount; ++i)
        readWhereNeeded << SettingName(static_cast<Setting>(i));
    // The keys past the loaded ones must begin with the four web paths in this order; keys
    // appended after them are not checked.
    EXPECT_EQ(readWhereNeeded.first(webPaths.size()), webPaths);
}

TEST_F(ConfigStore, ALoadStopsAtABadNumber) {
    // A bad SCHED_MINUTES: what came before is read, what comes after keeps its old value.
    SetConfigValue(SettingName(Setting::SchedHours), "7");
    SetConfigValue(SettingName(Setting::SchedMinutes), "ten");
    SetConfigValue(SettingName(Setting::CalPosition), "3");
    // These fields are seeded with values the database does not hold, so afterwards each one shows
    // whether the load reached it.
    AppConfig.SchedHours = 0;
    AppConfig.CalPosition = 99;
    AppConfig.NextChange = 123.5;
    try {
        LoadConfiguration();
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'ten' is not a valid integer value");
    }
    EXPECT_EQ(AppConfig.SchedHours, 7);
    EXPECT_EQ(AppConfig.CalPosition, 99);
    EXPECT_EQ(AppConfig.NextChange, 123.5); // run-time fields are never touched
}

TEST(ConfigStoreMissing, AnAbsentOrNullNumberQuotesEmptyText) {
    // A missing row and a NULL value both read as empty text, so both fail with the same quoted
    // ''.
    for (const bool omit : {true, false}) {
        DatabaseRecipe recipe;
        if (omit)
            recipe.LeaveOut(Setting::CalWidth);
        else
            recipe.Change(Setting::CalWidth, QVariant());
        TestProgramFolder folder(recipe);
        folder.OpenDataModule(false);
        AppConfig.CalWidth = -5;
        try {
            LoadConfiguration();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'' is not a valid integer value");
        }
        // CAL_MARGIN_VERTICAL is read just before CAL_WIDTH and holds its shipped 50, while
        // CAL_WIDTH keeps the seeded -5, so the load stopped exactly at the bad key.
        EXPECT_EQ(AppConfig.CalMarginVertical, 50);
        EXPECT_EQ(AppConfig.CalWidth, -5);
    }
}

TEST_F(ConfigStore, TheShippedDatabaseHoldsEveryKeyWithAValidValue) {
    // LoadConfiguration does not read the keys past kLoadedSettingCount, so they are checked
    // apart; the row count must equal the number of keys in the table.
    EXPECT_NO_THROW(LoadConfiguration());
    for (int i = kLoadedSettingCount; i < kSettingCount; ++i)
        EXPECT_FALSE(GetConfigValue(static_cast<Setting>(i)).isEmpty())
            << KeyOf(static_cast<Setting>(i)).Name;
    EXPECT_EQ(dataMod->tabConfig.RecordCount(), kSettingCount);
    EXPECT_EQ(AppConfig.SchedDays.size(), 7);
    EXPECT_GE(AppConfig.AppShowPopupTime, 0);
    EXPECT_LE(AppConfig.AppShowPopupTime, 59);
}

// make-database writes the table's keys in the table's order, each with the table's shipped value,
// and every such value is one the program gives a meaning to.
TEST(SettingsTable, MakeDatabaseWritesTheTablesValuesInItsOrder) {
    // Builds a new database inside a temporary folder that goes away with dir, opens it with the
    // program's password and reads the rows in rowid order.
    QTemporaryDir dir;
    DatabaseRecipe recipe;
    recipe.OutFile = dir.filePath(QStringLiteral("data.db"));
    MakeDatabase(recipe);
    TDatabase db;
    db.DatabaseFileName = recipe.OutFile;
    db.Password = DatabasePassword();
    db.Open();
    QList<QPair<QString, QVariant>> shipped;
    TStatement rows(db, QStringLiteral("SELECT key, value FROM configuration ORDER BY rowid"));
    while (rows.Step()) shipped.append({rows.Column(0).toString(), rows.Column(1)});
    ASSERT_EQ(shipped.size(), kSettingCount);
    for (int i = 0; i < kSettingCount; ++i) {
        const auto key = static_cast<Setting>(i);
        SCOPED_TRACE(KeyOf(key).Name);
        EXPECT_EQ(shipped[i].first, SettingName(key));
        EXPECT_EQ(shipped[i].second.toString(), QString::fromUtf8(KeyOf(key).Shipped));
        // toString turns NULL into empty text as well, so NULL is checked on its own:
        // MONITOR_FOLDER's empty value must be stored as text.
        EXPECT_FALSE(shipped[i].second.isNull());
        EXPECT_TRUE(SettingAllows(key, shipped[i].second.toString()));
    }
}

// What a new user starts with, written out once more by hand: a shipped value changed in the settings
// table by mistake fails here. A key added to the table gets its line here too.
TEST(SettingsTable, ShippedValuesAreTheChosenOnes) {
    const QMap<QString, QString> chosen{
        {"APP_TRAY_DBL_CLICK", "1"},
        {"APP_LOAD_WINDOWS", "F"},
        {"APP_SPLASH", "T"},
        {"APP_EXIT_AFTER_CHANGE", "F"},
        {"APP_EXIT_POPUP_CONFIRM", "F"},
        {"APP_CHANGE_AT_START", "F"},
        {"APP_EXIT_CONFIRM", "T"},
        {"APP_SHOWPOPUP", "F"},
        {"APP_SHOWPOPUP_TIME", "30"},
        {"APP_LANGUAGE", "English (Default)"},
        {"APP_PRIORITY", "0"},
        {"WALLPAPER_POSITION", "4"},
        {"WALLPAPER_ORDERED", "T"},
        {"WALLPAPER_LAST_ID", "0"},
        {"WALLPAPER_RESAMPLE", "1"},
        {"WALLPAPER_BACKGROUND", "0"},
        {"WALLPAPER_RESAMPLE_MIN_PERCENT", "80"},
        {"CAL_CURRDAY_BACKGROUND", "<program>/themes/Default/today.png"},
        {"SCHED_ACTIVE", "F"},
        {"SCHED_TYPE", "0"},
        {"SCHED_HOURS", "1"},
        {"SCHED_MINUTES", "0"},
        {"SCHED_DAYS", "1111111"},
        {"CAL_POSITION", "8"},
        {"WALLPAPER_SHOW_CALENDAR", "F"},
        {"CAL_SHOW_FRAME", "F"},
        {"CAL_MARK_DAY", "F"},
        {"CAL_HEADER", "2"},
        {"CAL_MARGIN_HORIZONTAL", "30"},
        {"CAL_MARGIN_VERTICAL", "50"},
        {"CAL_WIDTH", "320"},
        {"CAL_HEIGHT", "240"},
        {"CAL_MONTH_ALIGN", "1"},
        {"CAL_MONTH_FONTNAME", "DejaVu Sans"},
        {"CAL_MONTH_FONTSIZE", "14"},
        {"CAL_MONTH_FONTCOLOR", "16777215"},
        {"CAL_MONTH_FONTBOLD", "T"},
        {"CAL_MONTH_FONTITALIC", "F"},
        {"CAL_MONTH_FONTCHARSET", "0"},
        {"CAL_WEEKDAYS_FONTNAME", "DejaVu Sans"},
        {"CAL_WEEKDAYS_FONTSIZE", "9"},
        {"CAL_WEEKDAYS_FONTCOLOR", "15254687"},
        {"CAL_WEEKDAYS_FONTBOLD", "T"},
        {"CAL_WEEKDAYS_FONTITALIC", "F"},
        {"CAL_WEEKDAYS_FONTCHARSET", "0"},
        {"CAL_MONTHDAYS_FONTNAME", "DejaVu Sans"},
        {"CAL_MONTHDAYS_FONTSIZE", "10"},
        {"CAL_MONTHDAYS_FONTCOLOR", "16777215"},
        {"CAL_MONTHDAYS_FONTBOLD", "F"},
        {"CAL_MONTHDAYS_FONTITALIC", "F"},
        {"CAL_MONTHDAYS_FONTCHARSET", "1"},
        {"CAL_CURRDAY_FONTNAME", "DejaVu Sans"},
        {"CAL_CURRDAY_FONTSIZE", "10"},
        {"CAL_CURRDAY_FONTCOLOR", "65535"},
        {"CAL_CURRDAY_FONTBOLD", "T"},
        {"CAL_CURRDAY_FONTITALIC", "F"},
        {"CAL_CURRDAY_FONTCHARSET", "1"},
        {"CAL_WEEK_BEGINS", "0"},
        {"CAL_BACKGROUND", "<program>/themes/Default/background.png"},
        {"HK_USEHOTKEYS", "F"},
        {"HK_NEXTWALLPAPER", "49230"},
        {"HK_PREVWALLPAPER", "49232"},
        {"HK_RANDOMWALLPAPER", "49234"},
        {"HK_LOCKCOMPUTER", "0"},
        {"CAL_TEXTSHADOW", "T"},
        {"CAL_TEXTSHADOW_OFFSET", "1"},
        {"CAL_TEXTSHADOW_DIRECTION", "3"},
        {"MONITOR_ACTIVE", "F"},
        {"MONITOR_FOLDER", ""},
        {"APP_SKIN", "DEFAULT_APP_SKIN"},
        {"CAL_THEME_NAME", "Default"},
        {"CAL_INNER_X", "10"},
        {"CAL_INNER_Y", "6"},
        {"CAL_TEXTBOX_WIDTH", "300"},
        {"CAL_TEXTBOX_HEIGHT", "224"},
        {"WEB_URL_LANGUAGES", "webservice/languages.php?version="},
        {"WEB_URL_THEMES", "webservice/themes.php?version="},
        {"WEB_URL_UPDATECOUNTER", "webservice/counter.php?id={0}"},
        {"WEB_URL_CHECKUPDATE", "version.xml"},
    };
    const auto shipped = ShippedConfiguration();
    // Equal sizes together with every shipped key being found here mean that, for distinct keys,
    // neither side has a key the other lacks.
    EXPECT_EQ(shipped.size(), chosen.size());
    for (const auto& [key, value] : shipped) {
        EXPECT_TRUE(chosen.contains(key)) << key.toStdString() << " has no chosen value here";
        EXPECT_EQ(value, chosen.value(key)) << key.toStdString();
    }
}

TEST(SettingsTable, AllowedValuesFollowTheEncoding) {
    struct Case {
        Setting key;
        const char* stored;
        bool allowed;
    };
    const Case cases[] = {
        {Setting::SchedActive, "T", true},
        {Setting::SchedActive, "t", false},
        {Setting::WallpaperPosition, "1", true},
        {Setting::WallpaperPosition, "4", true},
        {Setting::WallpaperPosition, "0", false},
        {Setting::WallpaperPosition, "5", false},
        {Setting::WallpaperResample, "-1", true},
        {Setting::SchedType, "-3", true},
        {Setting::SchedType, "3", false},
        {Setting::AppShowPopupTime, "+5", false},
        {Setting::AppShowPopupTime, " 5", false},
        {Setting::SchedDays, "0101010", true},
        {Setting::SchedDays, "010101", false},
        {Setting::SchedDays, "01010102", false},
        {Setting::MonitorFolder, "any text", true},
        {Setting::SchedHours, "23", true},
        {Setting::SchedHours, "24", false},
        // The Windows key with every other modifier; a bit above them.
        {Setting::HkLockComputer, "123135", true},
        {Setting::HkLockComputer, "131072", false},
        // A system colour (the button face) and an RGB colour; nothing above the RGB colours.
        {Setting::WallpaperBackground, "-2147483633", true},
        {Setting::WallpaperBackground, "16777215", true},
        {Setting::WallpaperBackground, "16777216", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingAllows(c.key, QString::fromLatin1(c.stored)), c.allowed)
            << KeyOf(c.key).Name << " " << c.stored;
}

// No source of the program names a key by its text: every read and write goes through the table. The
// tests name keys by the table too, but for the stored names above, spelled out in this file.
TEST(SettingsTable, NoSourceNamesAKeyByItsText) {
    // Both src and tests are scanned, skipping the key table and this file, which spell the names
    // out. The count of files read guards against a wrong source path that would find nothing and
    // pass.
    int read = 0;
    for (const char* folder : {"/src", "/tests"}) {
        QDirIterator files(QStringLiteral(KELBO_SOURCE_DIR) + QLatin1String(folder),
                           {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.endsWith(QStringLiteral("core/data/SettingsKeys.h")) ||
                path.endsWith(QStringLiteral("unit/config_store_test.cpp")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray text = file.readAll();
            ++read;
            // Only the double-quoted form counts, so a name that appears inside a longer
            // identifier does not trip the test.
            for (const SettingKey& key : kSettingKeys)
                EXPECT_FALSE(text.contains('"' + QByteArray(key.Name) + '"'))
                    << key.Name << " in " << path.toStdString();
        }
    }
    EXPECT_GT(read, 200);
}

TEST_F(ConfigStore, TypedWritesUseTheKeysEncoding) {
    // Typed writes encode by the key: true is stored as "T" and 0x123456 as its decimal 1193046.
    SetConfigValue(Setting::SchedActive, true);
    SetConfigValue(Setting::SchedHours, 7);
    SetConfigValue(Setting::WallpaperBackground, 0x123456);
    SetConfigValue(Setting::SchedDays, QStringLiteral("0100000"));
    EXPECT_EQ(GetConfigValue(Setting::SchedActive), "T");
    EXPECT_EQ(GetConfigValue(Setting::SchedHours), "7");
    EXPECT_EQ(GetConfigValue(Setting::WallpaperBackground), "1193046");
    EXPECT_EQ(GetConfigValue(Setting::SchedDays), "0100000");
    // A value of another kind than the key's is a slip of the program: refused, nothing stored.
    EXPECT_THROW(SetConfigValue(Setting::SchedActive, 1), std::logic_error);
    EXPECT_THROW(SetConfigValue(Setting::SchedHours, QStringLiteral("8")), std::logic_error);
    EXPECT_THROW(SetConfigValue(Setting::MonitorFolder, false), std::logic_error);
    EXPECT_EQ(GetConfigValue(Setting::SchedActive), "T");
    EXPECT_EQ(GetConfigValue(Setting::SchedHours), "7");
}

// Keys stored together: a failure after the first key leaves every key as it was, in the database and
// in the table read into memory, whether the change is a transaction of its own or part of one that
// is already open (whose own changes stay).
TEST_F(ConfigStore, KeysStoredTogetherAreAllOrNothing) {
    // Each round reopens the database so that it reads from the file and not from the state the
    // last round left in memory.
    for (const bool outer : {false, true}) {
        SCOPED_TRACE(outer ? "inside an open transaction" : "own transaction");
        folder.OpenDataModule();
        TDatabase& db = dataMod->cnData;
        if (outer) {
            db.StartTransaction();
            SetConfigValue(Setting::MonitorFolder, QStringLiteral("/outer"));
        }
        // The lambda throws after two writes. Both must be undone and the same error type must
        // come back out, and the transaction state must stay as it was found.
        EXPECT_THROW(StoreSettingsTogether([] {
                         SetConfigValue(Setting::SchedHours, 9);
                         SetConfigValue(Setting::SchedMinutes, 30);
                         throw EDatabaseError(QStringLiteral("disk gone"));
                     }),
                     EDatabaseError);
        EXPECT_EQ(db.InTransaction(), outer);
        // These are the shipped values, so the failed writes left no trace in the table held in
        // memory.
        EXPECT_EQ(GetConfigValue(Setting::SchedHours), "1");
        EXPECT_EQ(GetConfigValue(Setting::SchedMinutes), "0");
        // A successful call inside an open transaction does not commit it; the test's own Commit
        // does.
        StoreSettingsTogether([] { SetConfigValue(Setting::SchedMinutes, 45); });
        EXPECT_EQ(db.InTransaction(), outer);
        if (outer) db.Commit();
        // Reopening shows what reached the file: the failed hours are gone, while the later
        // minutes and, in the outer round, the outer folder remain.
        folder.OpenDataModule();
        EXPECT_EQ(GetConfigValue(Setting::SchedHours), "1");
        EXPECT_EQ(GetConfigValue(Setting::SchedMinutes), "45");
        EXPECT_EQ(GetConfigValue(Setting::MonitorFolder), outer ? "/outer" : "");
        // Reopening keeps what was stored, as the first test shows, so this round's writes are
        // undone by hand before the next round.
        SetConfigValue(Setting::SchedMinutes, 0);
        SetConfigValue(Setting::MonitorFolder, QString());
    }
}

} // namespace
