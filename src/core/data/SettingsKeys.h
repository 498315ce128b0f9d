#pragma once
// Every configuration key, once: its stored name, how its value is written, the value data.db ships
// with (make-database writes the table's rows) and the values the program gives a meaning to. Code
// names a key by its Setting, never by its text, so a mistyped key cannot add a row.
//
// Adding a setting: its line in KELBO_SETTINGS below and, when LoadConfiguration is to read it into
// the settings record, a field in tConfig. A key read at start goes as an X line right after
// CalTextboxHeight (the first 75 keep their order: data.db files already written hold them so); a
// key read only where it is needed goes as a SHIPPED line at the end. Code then names it
// Setting::<id>. A data.db written before the key was added lacks it; there it reads as its shipped
// value (ConfigStore.h).

#include <QString>
#include <cstdint>
#include <iterator>
#include <limits>

// How a value is stored in the table "configuration" (ConfigStore.h writes and reads them):
//   Boolean  "T" or "F" (only "T" reads as true)
//   Number   decimal text; a field narrower than 32 bits keeps the low bits
//   Colour   a colour 0x00BBGGRR as decimal text
//   HotKey   a hotkey code (shift state bits and key) as decimal text
//   Text     the text itself
//   Days     seven characters "0" or "1", Sunday first
//   Picture  a picture's path as text; one that begins with kProgramFolderMark names a file of the
//            program folder and reads as that file's full path, wherever the folder is
enum class SettingEncoding { Boolean, Number, Colour, HotKey, Text, Days, Picture };

// The start of a stored picture path that lies in the program folder: what follows is the path below
// that folder, "/" separated. data.db is made before anyone knows where the program folder will be,
// so its shipped pictures are named this way; '<' and '>' never stand in a Windows file name.
inline constexpr char kProgramFolderMark[] = "<program>/";

// WALLPAPER_POSITION: how the picture is placed on the screen.
enum : uint8_t { kPlacementTile = 1, kPlacementCentre = 2, kPlacementStretch = 3, kPlacementSmartFit = 4 };
// WALLPAPER_RESAMPLE: the resampling filters are 0 to 8; 9 and up (a stored "-1" reads as 255) mean
// no resampling.
inline constexpr uint8_t kResampleFilterCount = 9;
// SCHED_TYPE: a change every interval, daily or weekly; a negative type makes no scheduled change.
enum : int8_t { kSchedInterval = 0, kSchedDaily = 1, kSchedWeekly = 2 };
// APP_TRAY_DBL_CLICK: what a double click on the tray icon does (the preferences' list in this order);
// any other value does nothing.
enum : uint8_t {
    kDblClickNothing = 0,
    kDblClickConfigure = 1,
    kDblClickNext = 2,
    kDblClickPrevious = 3,
    kDblClickRandom = 4,
    kDblClickLockComputer = 5
};
// APP_SKIN: the program's own look, no skin.
inline constexpr char kAppSkinNone[] = "DEFAULT_APP_SKIN";

inline constexpr int32_t kMinInt32 = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kMaxInt32 = std::numeric_limits<int32_t>::max();
// The highest hotkey code: the key in bits 0-7 with every modifier, Shift 0x2000, Ctrl 0x4000, Alt
// 0x8000 and the Windows key 0x10000.
inline constexpr int32_t kMaxHotKeyCode = 0x1E0FF;

// X(id, stored name, encoding, shipped value, lowest, highest, field of tConfig). The X keys are the
// ones LoadConfiguration reads, in the order it reads them; the SHIPPED keys after them are read
// where they are needed and have no field.
//
// Lowest and highest bound the Number, Colour and HotKey values the program stores (a colour below 0
// is a system colour). The calendar theme keys take them as the ranges a theme's values must lie in
// (ThemeKeys.h): the calendar settings window stores what a theme gives. The tests hold every shipped
// value to them. LoadConfiguration does not check them: it reads any number into its field's width.
// clang-format off
#define KELBO_SETTINGS(X, SHIPPED) \
    X(AppTrayDblClick, "APP_TRAY_DBL_CLICK", Number, "1", kDblClickNothing, kDblClickLockComputer, AppTrayDblClick) \
    X(AppLoadWindows, "APP_LOAD_WINDOWS", Boolean, "F", 0, 0, AppLoadWindows) \
    X(AppSplash, "APP_SPLASH", Boolean, "T", 0, 0, AppSplash) \
    X(AppExitAfterChange, "APP_EXIT_AFTER_CHANGE", Boolean, "F", 0, 0, AppExitAfterChange) \
    X(AppExitPopupConfirm, "APP_EXIT_POPUP_CONFIRM", Boolean, "F", 0, 0, AppExitPopupConfirm) \
    X(AppChangeAtStart, "APP_CHANGE_AT_START", Boolean, "F", 0, 0, AppChangeAtStart) \
    X(AppExitConfirm, "APP_EXIT_CONFIRM", Boolean, "T", 0, 0, AppExitConfirm) \
    X(AppShowPopup, "APP_SHOWPOPUP", Boolean, "F", 0, 0, AppShowPopup) \
    X(AppShowPopupTime, "APP_SHOWPOPUP_TIME", Number, "30", 0, 59, AppShowPopupTime) \
    X(AppLanguage, "APP_LANGUAGE", Text, "English (Default)", 0, 0, AppLanguage) \
    X(AppPriority, "APP_PRIORITY", Number, "0", 0, 1, AppPriority) \
    X(WallpaperPosition, "WALLPAPER_POSITION", Number, "4", kPlacementTile, kPlacementSmartFit, WallpaperPosition) \
    X(WallpaperOrdered, "WALLPAPER_ORDERED", Boolean, "T", 0, 0, WallpaperOrdered) \
    X(WallpaperLastId, "WALLPAPER_LAST_ID", Number, "0", 0, kMaxInt32, WallpaperLastId) \
    X(WallpaperResample, "WALLPAPER_RESAMPLE", Number, "1", -1, 255, WallpaperResample) \
    X(WallpaperBackground, "WALLPAPER_BACKGROUND", Colour, "0", kMinInt32, 0xFFFFFF, WallpaperBackground) \
    X(WallpaperResampleMinPercent, "WALLPAPER_RESAMPLE_MIN_PERCENT", Number, "80", 0, 100, WallpaperResampleMinPercent) \
    X(CalCurrDayBackground, "CAL_CURRDAY_BACKGROUND", Picture, "<program>/themes/Default/today.png", 0, 0, CalCurrDayBackground) \
    X(SchedActive, "SCHED_ACTIVE", Boolean, "F", 0, 0, SchedActive) \
    X(SchedType, "SCHED_TYPE", Number, "0", -128, kSchedWeekly, SchedType) \
    X(SchedHours, "SCHED_HOURS", Number, "1", 0, 23, SchedHours) \
    X(SchedMinutes, "SCHED_MINUTES", Number, "0", 0, 59, SchedMinutes) \
    X(SchedDays, "SCHED_DAYS", Days, "1111111", 0, 0, SchedDays) \
    X(CalPosition, "CAL_POSITION", Number, "8", 0, 8, CalPosition) \
    X(WallpaperShowCalendar, "WALLPAPER_SHOW_CALENDAR", Boolean, "F", 0, 0, WallpaperShowCalendar) \
    X(CalShowFrame, "CAL_SHOW_FRAME", Boolean, "F", 0, 0, CalShowFrame) \
    X(CalMarkDay, "CAL_MARK_DAY", Boolean, "F", 0, 0, CalMarkDay) \
    X(CalHeader, "CAL_HEADER", Number, "2", 0, 2, CalHeader) \
    X(CalMarginHorizontal, "CAL_MARGIN_HORIZONTAL", Number, "30", 0, kMaxInt32, CalMarginHorizontal) \
    X(CalMarginVertical, "CAL_MARGIN_VERTICAL", Number, "50", 0, kMaxInt32, CalMarginVertical) \
    X(CalWidth, "CAL_WIDTH", Number, "320", 0, kMaxInt32, CalWidth) \
    X(CalHeight, "CAL_HEIGHT", Number, "240", 0, kMaxInt32, CalHeight) \
    X(CalMonthAlign, "CAL_MONTH_ALIGN", Number, "1", 0, 2, CalMonthAlign) \
    X(CalMonthFontName, "CAL_MONTH_FONTNAME", Text, "DejaVu Sans", 0, 0, CalMonthFont.Name) \
    X(CalMonthFontSize, "CAL_MONTH_FONTSIZE", Number, "14", 0, 100, CalMonthFont.Size) \
    X(CalMonthFontColor, "CAL_MONTH_FONTCOLOR", Colour, "16777215", 0, kMaxInt32, CalMonthFont.Color) \
    X(CalMonthFontBold, "CAL_MONTH_FONTBOLD", Boolean, "T", 0, 0, CalMonthFont.Bold) \
    X(CalMonthFontItalic, "CAL_MONTH_FONTITALIC", Boolean, "F", 0, 0, CalMonthFont.Italic) \
    X(CalMonthFontCharset, "CAL_MONTH_FONTCHARSET", Number, "0", 0, 255, CalMonthFont.Charset) \
    X(CalWeekDaysFontName, "CAL_WEEKDAYS_FONTNAME", Text, "DejaVu Sans", 0, 0, CalWeekDaysFont.Name) \
    X(CalWeekDaysFontSize, "CAL_WEEKDAYS_FONTSIZE", Number, "9", 0, 100, CalWeekDaysFont.Size) \
    X(CalWeekDaysFontColor, "CAL_WEEKDAYS_FONTCOLOR", Colour, "15254687", 0, kMaxInt32, CalWeekDaysFont.Color) \
    X(CalWeekDaysFontBold, "CAL_WEEKDAYS_FONTBOLD", Boolean, "T", 0, 0, CalWeekDaysFont.Bold) \
    X(CalWeekDaysFontItalic, "CAL_WEEKDAYS_FONTITALIC", Boolean, "F", 0, 0, CalWeekDaysFont.Italic) \
    X(CalWeekDaysFontCharset, "CAL_WEEKDAYS_FONTCHARSET", Number, "0", 0, 255, CalWeekDaysFont.Charset) \
    X(CalMonthDaysFontName, "CAL_MONTHDAYS_FONTNAME", Text, "DejaVu Sans", 0, 0, CalMonthDaysFont.Name) \
    X(CalMonthDaysFontSize, "CAL_MONTHDAYS_FONTSIZE", Number, "10", 0, 100, CalMonthDaysFont.Size) \
    X(CalMonthDaysFontColor, "CAL_MONTHDAYS_FONTCOLOR", Colour, "16777215", 0, kMaxInt32, CalMonthDaysFont.Color) \
    X(CalMonthDaysFontBold, "CAL_MONTHDAYS_FONTBOLD", Boolean, "F", 0, 0, CalMonthDaysFont.Bold) \
    X(CalMonthDaysFontItalic, "CAL_MONTHDAYS_FONTITALIC", Boolean, "F", 0, 0, CalMonthDaysFont.Italic) \
    X(CalMonthDaysFontCharset, "CAL_MONTHDAYS_FONTCHARSET", Number, "1", 0, 255, CalMonthDaysFont.Charset) \
    X(CalCurrDayFontName, "CAL_CURRDAY_FONTNAME", Text, "DejaVu Sans", 0, 0, CalCurrDayFont.Name) \
    X(CalCurrDayFontSize, "CAL_CURRDAY_FONTSIZE", Number, "10", 0, 100, CalCurrDayFont.Size) \
    X(CalCurrDayFontColor, "CAL_CURRDAY_FONTCOLOR", Colour, "65535", 0, kMaxInt32, CalCurrDayFont.Color) \
    X(CalCurrDayFontBold, "CAL_CURRDAY_FONTBOLD", Boolean, "T", 0, 0, CalCurrDayFont.Bold) \
    X(CalCurrDayFontItalic, "CAL_CURRDAY_FONTITALIC", Boolean, "F", 0, 0, CalCurrDayFont.Italic) \
    X(CalCurrDayFontCharset, "CAL_CURRDAY_FONTCHARSET", Number, "1", 0, 255, CalCurrDayFont.Charset) \
    X(CalWeekBegins, "CAL_WEEK_BEGINS", Number, "0", 0, 1, CalWeekBegins) \
    X(CalBackground, "CAL_BACKGROUND", Picture, "<program>/themes/Default/background.png", 0, 0, CalBackground) \
    X(HkUseHotkeys, "HK_USEHOTKEYS", Boolean, "F", 0, 0, HkUseHotkeys) \
    X(HkNextWallpaper, "HK_NEXTWALLPAPER", HotKey, "49230", 0, kMaxHotKeyCode, HkNextWallpaper) \
    X(HkPrevWallpaper, "HK_PREVWALLPAPER", HotKey, "49232", 0, kMaxHotKeyCode, HkPrevWallpaper) \
    X(HkRandomWallpaper, "HK_RANDOMWALLPAPER", HotKey, "49234", 0, kMaxHotKeyCode, HkRandomWallpaper) \
    X(HkLockComputer, "HK_LOCKCOMPUTER", HotKey, "0", 0, kMaxHotKeyCode, HkLockComputer) \
    X(CalTextShadow, "CAL_TEXTSHADOW", Boolean, "T", 0, 0, CalTextShadow) \
    X(CalTextShadowOffset, "CAL_TEXTSHADOW_OFFSET", Number, "1", 0, 5, CalTextShadowOffset) \
    X(CalTextShadowDirection, "CAL_TEXTSHADOW_DIRECTION", Number, "3", 0, 3, CalTextShadowDirection) \
    X(MonitorActive, "MONITOR_ACTIVE", Boolean, "F", 0, 0, MonitorActive) \
    X(MonitorFolder, "MONITOR_FOLDER", Text, "", 0, 0, MonitorFolder) \
    X(AppSkin, "APP_SKIN", Text, kAppSkinNone, 0, 0, AppSkin) \
    X(CalThemeName, "CAL_THEME_NAME", Text, "Default", 0, 0, CalThemeName) \
    X(CalInnerX, "CAL_INNER_X", Number, "10", 0, kMaxInt32, CalInnerX) \
    X(CalInnerY, "CAL_INNER_Y", Number, "6", 0, kMaxInt32, CalInnerY) \
    X(CalTextboxWidth, "CAL_TEXTBOX_WIDTH", Number, "300", 0, kMaxInt32, CalTextboxWidth) \
    X(CalTextboxHeight, "CAL_TEXTBOX_HEIGHT", Number, "224", 0, kMaxInt32, CalTextboxHeight) \
    SHIPPED(WebUrlLanguages, "WEB_URL_LANGUAGES", Text, "webservice/languages.php?version=") \
    SHIPPED(WebUrlThemes, "WEB_URL_THEMES", Text, "webservice/themes.php?version=") \
    SHIPPED(WebUrlUpdateCounter, "WEB_URL_UPDATECOUNTER", Text, "webservice/counter.php?id={0}") \
    SHIPPED(WebUrlCheckUpdate, "WEB_URL_CHECKUPDATE", Text, "version.xml")
// clang-format on

enum class Setting : int {
#define KELBO_SETTING_ID(id, ...) id,
    KELBO_SETTINGS(KELBO_SETTING_ID, KELBO_SETTING_ID)
#undef KELBO_SETTING_ID
};

struct SettingKey {
    const char* Name;
    SettingEncoding Encoding;
    const char* Shipped;
    int32_t Low;
    int32_t High;
};

inline constexpr SettingKey kSettingKeys[] = {
#define KELBO_SETTING_LOADED(id, name, encoding, shipped, low, high, field)                                  \
    {name, SettingEncoding::encoding, shipped, low, high},
#define KELBO_SETTING_SHIPPED(id, name, encoding, shipped) {name, SettingEncoding::encoding, shipped, 0, 0},
    KELBO_SETTINGS(KELBO_SETTING_LOADED, KELBO_SETTING_SHIPPED)
#undef KELBO_SETTING_LOADED
#undef KELBO_SETTING_SHIPPED
};
inline constexpr int kSettingCount = static_cast<int>(std::size(kSettingKeys));
// How many keys LoadConfiguration reads: the X lines, which come before the SHIPPED ones.
inline constexpr int kLoadedSettingCount = static_cast<int>(Setting::WebUrlLanguages);
// The keys every data.db holds, from the first one made: the first 75 keys LoadConfiguration reads
// and the four web paths. A key of the table beyond them (an X line after CalTextboxHeight, a SHIPPED
// line after WebUrlCheckUpdate) was added later.
inline constexpr int kFirstLoadedSettingCount = 75;
inline constexpr Setting kLastFirstShippedSetting = Setting::WebUrlCheckUpdate;
static_assert(kFirstLoadedSettingCount <= kLoadedSettingCount);

inline constexpr const SettingKey& KeyOf(Setting key) {
    return kSettingKeys[static_cast<int>(key)];
}
// The name a key is stored under.
inline QString SettingName(Setting key) {
    return QString::fromLatin1(KeyOf(key).Name);
}

// The six keys of a calendar font, which follow one another in the table: face name, size, colour,
// bold, italic, charset.
struct FontSettings {
    Setting Name, Size, Color, Bold, Italic, Charset;
};
inline constexpr FontSettings FontSettingsFrom(Setting name) {
    const int n = static_cast<int>(name);
    return {name,
            static_cast<Setting>(n + 1),
            static_cast<Setting>(n + 2),
            static_cast<Setting>(n + 3),
            static_cast<Setting>(n + 4),
            static_cast<Setting>(n + 5)};
}
inline constexpr FontSettings kCalMonthFontSettings = FontSettingsFrom(Setting::CalMonthFontName);
inline constexpr FontSettings kCalWeekDaysFontSettings = FontSettingsFrom(Setting::CalWeekDaysFontName);
inline constexpr FontSettings kCalMonthDaysFontSettings = FontSettingsFrom(Setting::CalMonthDaysFontName);
inline constexpr FontSettings kCalCurrDayFontSettings = FontSettingsFrom(Setting::CalCurrDayFontName);
static_assert(kCalCurrDayFontSettings.Charset == Setting::CalCurrDayFontCharset &&
              kCalMonthFontSettings.Italic == Setting::CalMonthFontItalic);
