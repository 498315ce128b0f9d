#include "core/data/ConfigStore.h"

#include "core/Exceptions.h"
#include "core/data/uData.h"

#include <type_traits>

namespace {
// Keeps the low bits of a 32-bit value in a narrower field, as storing into that field does.
template <typename T> T Narrow(const T&, int32_t value) {
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint32_t>(value)));
}

struct KeyReader {
    const char* Key;
    void (*Read)(tConfig& c, const QString& v);
};

const KeyReader kReaders[] = {
    {"APP_TRAY_DBL_CLICK",
     [](tConfig& c, const QString& v) { c.AppTrayDblClick = Narrow(c.AppTrayDblClick, StrToInt(v)); }},
    {"APP_LOAD_WINDOWS", [](tConfig& c, const QString& v) { c.AppLoadWindows = StrToBool(v); }},
    {"APP_SPLASH", [](tConfig& c, const QString& v) { c.AppSplash = StrToBool(v); }},
    {"APP_EXIT_AFTER_CHANGE", [](tConfig& c, const QString& v) { c.AppExitAfterChange = StrToBool(v); }},
    {"APP_EXIT_POPUP_CONFIRM", [](tConfig& c, const QString& v) { c.AppExitPopupConfirm = StrToBool(v); }},
    {"APP_CHANGE_AT_START", [](tConfig& c, const QString& v) { c.AppChangeAtStart = StrToBool(v); }},
    {"APP_EXIT_CONFIRM", [](tConfig& c, const QString& v) { c.AppExitConfirm = StrToBool(v); }},
    {"APP_SHOWPOPUP", [](tConfig& c, const QString& v) { c.AppShowPopup = StrToBool(v); }},
    {"APP_SHOWPOPUP_TIME",
     [](tConfig& c, const QString& v) { c.AppShowPopupTime = Narrow(c.AppShowPopupTime, StrToInt(v)); }},
    {"APP_LANGUAGE", [](tConfig& c, const QString& v) { c.AppLanguage = v; }},
    {"APP_PRIORITY",
     [](tConfig& c, const QString& v) { c.AppPriority = Narrow(c.AppPriority, StrToInt(v)); }},
    {"WALLPAPER_POSITION",
     [](tConfig& c, const QString& v) { c.WallpaperPosition = Narrow(c.WallpaperPosition, StrToInt(v)); }},
    {"WALLPAPER_ORDERED", [](tConfig& c, const QString& v) { c.WallpaperOrdered = StrToBool(v); }},
    {"WALLPAPER_LAST_ID",
     [](tConfig& c, const QString& v) { c.WallpaperLastId = Narrow(c.WallpaperLastId, StrToInt(v)); }},
    {"WALLPAPER_RESAMPLE",
     [](tConfig& c, const QString& v) { c.WallpaperResample = Narrow(c.WallpaperResample, StrToInt(v)); }},
    {"WALLPAPER_BACKGROUND",
     [](tConfig& c, const QString& v) {
         c.WallpaperBackground = Narrow(c.WallpaperBackground, StrToInt(v));
     }},
    {"WALLPAPER_RESAMPLE_MIN_PERCENT",
     [](tConfig& c, const QString& v) {
         c.WallpaperResampleMinPercent = Narrow(c.WallpaperResampleMinPercent, StrToInt(v));
     }},
    {"CAL_CURRDAY_BACKGROUND", [](tConfig& c, const QString& v) { c.CalCurrDayBackground = v; }},
    {"SCHED_ACTIVE", [](tConfig& c, const QString& v) { c.SchedActive = StrToBool(v); }},
    {"SCHED_TYPE", [](tConfig& c, const QString& v) { c.SchedType = Narrow(c.SchedType, StrToInt(v)); }},
    {"SCHED_HOURS", [](tConfig& c, const QString& v) { c.SchedHours = Narrow(c.SchedHours, StrToInt(v)); }},
    {"SCHED_MINUTES",
     [](tConfig& c, const QString& v) { c.SchedMinutes = Narrow(c.SchedMinutes, StrToInt(v)); }},
    {"SCHED_DAYS", [](tConfig& c, const QString& v) { c.SchedDays = v; }},
    {"CAL_POSITION",
     [](tConfig& c, const QString& v) { c.CalPosition = Narrow(c.CalPosition, StrToInt(v)); }},
    {"WALLPAPER_SHOW_CALENDAR", [](tConfig& c, const QString& v) { c.WallpaperShowCalendar = StrToBool(v); }},
    {"CAL_SHOW_FRAME", [](tConfig& c, const QString& v) { c.CalShowFrame = StrToBool(v); }},
    {"CAL_MARK_DAY", [](tConfig& c, const QString& v) { c.CalMarkDay = StrToBool(v); }},
    {"CAL_HEADER", [](tConfig& c, const QString& v) { c.CalHeader = Narrow(c.CalHeader, StrToInt(v)); }},
    {"CAL_MARGIN_HORIZONTAL",
     [](tConfig& c, const QString& v) {
         c.CalMarginHorizontal = Narrow(c.CalMarginHorizontal, StrToInt(v));
     }},
    {"CAL_MARGIN_VERTICAL",
     [](tConfig& c, const QString& v) { c.CalMarginVertical = Narrow(c.CalMarginVertical, StrToInt(v)); }},
    {"CAL_WIDTH", [](tConfig& c, const QString& v) { c.CalWidth = Narrow(c.CalWidth, StrToInt(v)); }},
    {"CAL_HEIGHT", [](tConfig& c, const QString& v) { c.CalHeight = Narrow(c.CalHeight, StrToInt(v)); }},
    {"CAL_MONTH_ALIGN",
     [](tConfig& c, const QString& v) { c.CalMonthAlign = Narrow(c.CalMonthAlign, StrToInt(v)); }},
    {"CAL_MONTH_FONTNAME", [](tConfig& c, const QString& v) { c.CalMonthFont.Name = v; }},
    {"CAL_MONTH_FONTSIZE", [](tConfig& c, const QString& v) { c.CalMonthFont.Size = StrToInt(v); }},
    {"CAL_MONTH_FONTCOLOR", [](tConfig& c, const QString& v) { c.CalMonthFont.Color = StrToInt(v); }},
    {"CAL_MONTH_FONTBOLD", [](tConfig& c, const QString& v) { c.CalMonthFont.Bold = StrToBool(v); }},
    {"CAL_MONTH_FONTITALIC", [](tConfig& c, const QString& v) { c.CalMonthFont.Italic = StrToBool(v); }},
    {"CAL_MONTH_FONTCHARSET",
     [](tConfig& c, const QString& v) { c.CalMonthFont.Charset = static_cast<uint8_t>(StrToInt(v)); }},
    {"CAL_WEEKDAYS_FONTNAME", [](tConfig& c, const QString& v) { c.CalWeekDaysFont.Name = v; }},
    {"CAL_WEEKDAYS_FONTSIZE", [](tConfig& c, const QString& v) { c.CalWeekDaysFont.Size = StrToInt(v); }},
    {"CAL_WEEKDAYS_FONTCOLOR", [](tConfig& c, const QString& v) { c.CalWeekDaysFont.Color = StrToInt(v); }},
    {"CAL_WEEKDAYS_FONTBOLD", [](tConfig& c, const QString& v) { c.CalWeekDaysFont.Bold = StrToBool(v); }},
    {"CAL_WEEKDAYS_FONTITALIC",
     [](tConfig& c, const QString& v) { c.CalWeekDaysFont.Italic = StrToBool(v); }},
    {"CAL_WEEKDAYS_FONTCHARSET",
     [](tConfig& c, const QString& v) { c.CalWeekDaysFont.Charset = static_cast<uint8_t>(StrToInt(v)); }},
    {"CAL_MONTHDAYS_FONTNAME", [](tConfig& c, const QString& v) { c.CalMonthDaysFont.Name = v; }},
    {"CAL_MONTHDAYS_FONTSIZE", [](tConfig& c, const QString& v) { c.CalMonthDaysFont.Size = StrToInt(v); }},
    {"CAL_MONTHDAYS_FONTCOLOR", [](tConfig& c, const QString& v) { c.CalMonthDaysFont.Color = StrToInt(v); }},
    {"CAL_MONTHDAYS_FONTBOLD", [](tConfig& c, const QString& v) { c.CalMonthDaysFont.Bold = StrToBool(v); }},
    {"CAL_MONTHDAYS_FONTITALIC",
     [](tConfig& c, const QString& v) { c.CalMonthDaysFont.Italic = StrToBool(v); }},
    {"CAL_MONTHDAYS_FONTCHARSET",
     [](tConfig& c, const QString& v) { c.CalMonthDaysFont.Charset = static_cast<uint8_t>(StrToInt(v)); }},
    {"CAL_CURRDAY_FONTNAME", [](tConfig& c, const QString& v) { c.CalCurrDayFont.Name = v; }},
    {"CAL_CURRDAY_FONTSIZE", [](tConfig& c, const QString& v) { c.CalCurrDayFont.Size = StrToInt(v); }},
    {"CAL_CURRDAY_FONTCOLOR", [](tConfig& c, const QString& v) { c.CalCurrDayFont.Color = StrToInt(v); }},
    {"CAL_CURRDAY_FONTBOLD", [](tConfig& c, const QString& v) { c.CalCurrDayFont.Bold = StrToBool(v); }},
    {"CAL_CURRDAY_FONTITALIC", [](tConfig& c, const QString& v) { c.CalCurrDayFont.Italic = StrToBool(v); }},
    {"CAL_CURRDAY_FONTCHARSET",
     [](tConfig& c, const QString& v) { c.CalCurrDayFont.Charset = static_cast<uint8_t>(StrToInt(v)); }},
    {"CAL_WEEK_BEGINS",
     [](tConfig& c, const QString& v) { c.CalWeekBegins = Narrow(c.CalWeekBegins, StrToInt(v)); }},
    {"CAL_BACKGROUND", [](tConfig& c, const QString& v) { c.CalBackground = v; }},
    {"HK_USEHOTKEYS", [](tConfig& c, const QString& v) { c.HkUseHotkeys = StrToBool(v); }},
    {"HK_NEXTWALLPAPER",
     [](tConfig& c, const QString& v) { c.HkNextWallpaper = Narrow(c.HkNextWallpaper, StrToInt(v)); }},
    {"HK_PREVWALLPAPER",
     [](tConfig& c, const QString& v) { c.HkPrevWallpaper = Narrow(c.HkPrevWallpaper, StrToInt(v)); }},
    {"HK_RANDOMWALLPAPER",
     [](tConfig& c, const QString& v) { c.HkRandomWallpaper = Narrow(c.HkRandomWallpaper, StrToInt(v)); }},
    {"HK_LOCKCOMPUTER",
     [](tConfig& c, const QString& v) { c.HkLockComputer = Narrow(c.HkLockComputer, StrToInt(v)); }},
    {"CAL_TEXTSHADOW", [](tConfig& c, const QString& v) { c.CalTextShadow = StrToBool(v); }},
    {"CAL_TEXTSHADOW_OFFSET",
     [](tConfig& c,
        const QString& v) { c.CalTextShadowOffset = Narrow(c.CalTextShadowOffset, StrToInt(v)); }},
    {"CAL_TEXTSHADOW_DIRECTION",
     [](tConfig& c,
        const QString& v) { c.CalTextShadowDirection = Narrow(c.CalTextShadowDirection, StrToInt(v)); }},
    {"MONITOR_ACTIVE", [](tConfig& c, const QString& v) { c.MonitorActive = StrToBool(v); }},
    {"MONITOR_FOLDER", [](tConfig& c, const QString& v) { c.MonitorFolder = v; }},
    {"APP_SKIN", [](tConfig& c, const QString& v) { c.AppSkin = v; }},
    {"CAL_THEME_NAME", [](tConfig& c, const QString& v) { c.CalThemeName = v; }},
    {"CAL_INNER_X", [](tConfig& c, const QString& v) { c.CalInnerX = Narrow(c.CalInnerX, StrToInt(v)); }},
    {"CAL_INNER_Y", [](tConfig& c, const QString& v) { c.CalInnerY = Narrow(c.CalInnerY, StrToInt(v)); }},
    {"CAL_TEXTBOX_WIDTH",
     [](tConfig& c, const QString& v) { c.CalTextboxWidth = Narrow(c.CalTextboxWidth, StrToInt(v)); }},
    {"CAL_TEXTBOX_HEIGHT",
     [](tConfig& c, const QString& v) { c.CalTextboxHeight = Narrow(c.CalTextboxHeight, StrToInt(v)); }},
};

TTable& ConfigTable() {
    TTable& table = dataMod->tabConfig;
    if (!table.Active()) table.Open();
    return table;
}
} // namespace

const QStringList& ConfigurationKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const KeyReader& r : kReaders) list << QString::fromLatin1(r.Key);
        return list;
    }();
    return keys;
}

int32_t StrToInt(const QString& text) {
    bool valid = !text.isEmpty();
    qint64 value = 0;
    int i = 0;
    const bool negative = valid && text[0] == QLatin1Char('-');
    if (negative) i = 1;
    if (i >= text.size()) valid = false;
    for (; valid && i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            valid = false;
            break;
        }
        value = value * 10 + (ch.unicode() - '0');
        if (value > 2147483648LL) valid = false;
    }
    if (valid) {
        if (negative) value = -value;
        if (value < INT32_MIN || value > INT32_MAX) valid = false;
    }
    if (!valid) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int32_t>(value);
}

QString GetConfigValue(const QString& key) {
    TTable& table = ConfigTable();
    if (!table.Locate(QStringLiteral("key"), key)) return QString();
    const QVariant value = table.FieldByName(QStringLiteral("value"));
    return value.isNull() ? QString() : value.toString();
}

void SetConfigValue(const QString& key, const QString& value) {
    TTable& table = ConfigTable();
    if (table.Locate(QStringLiteral("key"), key)) {
        table.Edit();
    } else {
        table.Append();
        table.SetField(QStringLiteral("key"), key);
    }
    table.SetField(QStringLiteral("value"), value);
    table.Post();
}

void LoadConfigurationInto(tConfig& config) {
    ConfigTable();
    for (const KeyReader& r : kReaders) r.Read(config, GetConfigValue(QString::fromLatin1(r.Key)));
}

void LoadConfiguration() {
    LoadConfigurationInto(AppConfig);
}
