#pragma once
// The keys of a calendar theme's file (theme.ini, section THEME_CONFIG), once, in the order the
// writer writes them and the reader reads them: the name each is written under, the name the reader
// asks for and labels a refused value with, the kind of value, what a missing or unreadable value
// reads as, and the setting the calendar settings window's OK stores the value in. A number is taken
// when it lies in the range of its setting (SettingsKeys.h), the one range each value has. The two
// inner-position keys are written "Inner_Position_" and read "Inner_position_": the profile file finds
// keys whatever their case, so both spellings reach the same line.
//
// The table is indexed by the keys' ids, and so is every other table of the keys (the window's
// controls): each entry carries its id, and the build fails unless entry i is the key of id i.

#include "core/data/SettingsKeys.h"

#include <cstddef>
#include <iterator>

inline constexpr char kThemeSection[] = "THEME_CONFIG";
inline constexpr char kThemeFileName[] = "theme.ini";
// What a picture key reads as when it is missing: not set.
inline constexpr char kThemePictureNotSet[] = "***";

enum class ThemeValue {
    Picture, // a bare file name in the theme's folder, or a path
    Integer, // decimal (or "0x" hexadecimal on reading)
    Colour,  // a colour 0x00BBGGRR as an integer
    Boolean, // written "1" or "0"; any integer but 0 reads as true
    Face,    // a font face name
    Charset, // a charset name; its range is the positions of the face's charset list it may stand at
};

// The keys by name, in the table's order: the index of each in every table indexed by key.
enum class ThemeKeyId {
    Background,
    BackgroundCurrentDay,
    MarginHorizontal,
    MarginVertical,
    BoxWidth,
    BoxHeight,
    Position,
    Header,
    HeaderAlign,
    Shadow,
    ShadowOffset,
    ShadowDirection,
    WeekBegins,
    MonthYearName,
    MonthYearSize,
    MonthYearColor,
    MonthYearBold,
    MonthYearItalic,
    MonthYearCharset,
    WeekDaysName,
    WeekDaysSize,
    WeekDaysColor,
    WeekDaysBold,
    WeekDaysItalic,
    WeekDaysCharset,
    MonthDaysName,
    MonthDaysSize,
    MonthDaysColor,
    MonthDaysBold,
    MonthDaysItalic,
    CurrentDayName,
    CurrentDaySize,
    CurrentDayColor,
    CurrentDayBold,
    CurrentDayItalic,
    InnerPositionX,
    InnerPositionY,
};

struct ThemeKey {
    ThemeKeyId Id;
    const char* Name;     // as written
    const char* ReadName; // as read and as the label of a refused value
    ThemeValue Kind;
    int Default;             // Integer, Colour, Boolean (0 or 1)
    Setting Key;             // the setting that holds the value outside the theme
    const char* DefaultText; // Picture, Face, Charset
};

// clang-format off
inline constexpr ThemeKey kThemeKeys[] = {
    {ThemeKeyId::Background, "Background", "Background", ThemeValue::Picture, 0, Setting::CalBackground, kThemePictureNotSet},
    {ThemeKeyId::BackgroundCurrentDay, "Background_currentday", "Background_currentday", ThemeValue::Picture, 0, Setting::CalCurrDayBackground, kThemePictureNotSet},
    {ThemeKeyId::MarginHorizontal, "Margin_horizontal", "Margin_horizontal", ThemeValue::Integer, 0, Setting::CalMarginHorizontal, nullptr},
    {ThemeKeyId::MarginVertical, "Margin_vertical", "Margin_vertical", ThemeValue::Integer, 0, Setting::CalMarginVertical, nullptr},
    {ThemeKeyId::BoxWidth, "Box_Width", "Box_Width", ThemeValue::Integer, 300, Setting::CalTextboxWidth, nullptr},
    {ThemeKeyId::BoxHeight, "Box_Height", "Box_Height", ThemeValue::Integer, 200, Setting::CalTextboxHeight, nullptr},
    {ThemeKeyId::Position, "Position", "Position", ThemeValue::Integer, 8, Setting::CalPosition, nullptr},
    {ThemeKeyId::Header, "Header", "Header", ThemeValue::Integer, 0, Setting::CalHeader, nullptr},
    {ThemeKeyId::HeaderAlign, "Header_align", "Header_align", ThemeValue::Integer, 0, Setting::CalMonthAlign, nullptr},
    {ThemeKeyId::Shadow, "Shadow", "Shadow", ThemeValue::Boolean, 1, Setting::CalTextShadow, nullptr},
    {ThemeKeyId::ShadowOffset, "Shadow_offset", "Shadow_offset", ThemeValue::Integer, 1, Setting::CalTextShadowOffset, nullptr},
    {ThemeKeyId::ShadowDirection, "Shadow_direction", "Shadow_direction", ThemeValue::Integer, 0, Setting::CalTextShadowDirection, nullptr},
    {ThemeKeyId::WeekBegins, "Week_begins", "Week_begins", ThemeValue::Integer, 0, Setting::CalWeekBegins, nullptr},
    {ThemeKeyId::MonthYearName, "Font_monthyear_name", "Font_monthyear_name", ThemeValue::Face, 0, Setting::CalMonthFontName, "Arial"},
    {ThemeKeyId::MonthYearSize, "Font_monthyear_size", "Font_monthyear_size", ThemeValue::Integer, 12, Setting::CalMonthFontSize, nullptr},
    {ThemeKeyId::MonthYearColor, "Font_monthyear_color", "Font_monthyear_color", ThemeValue::Colour, 255, Setting::CalMonthFontColor, nullptr},
    {ThemeKeyId::MonthYearBold, "Font_monthyear_bold", "Font_monthyear_bold", ThemeValue::Boolean, 0, Setting::CalMonthFontBold, nullptr},
    {ThemeKeyId::MonthYearItalic, "Font_monthyear_italic", "Font_monthyear_italic", ThemeValue::Boolean, 0, Setting::CalMonthFontItalic, nullptr},
    {ThemeKeyId::MonthYearCharset, "Font_monthyear_charset", "Font_monthyear_charset", ThemeValue::Charset, 0, Setting::CalMonthFontCharset, "ANSI_CHARSET"},
    {ThemeKeyId::WeekDaysName, "Font_weekdays_name", "Font_weekdays_name", ThemeValue::Face, 0, Setting::CalWeekDaysFontName, "Arial"},
    {ThemeKeyId::WeekDaysSize, "Font_weekdays_size", "Font_weekdays_size", ThemeValue::Integer, 12, Setting::CalWeekDaysFontSize, nullptr},
    {ThemeKeyId::WeekDaysColor, "Font_weekdays_color", "Font_weekdays_color", ThemeValue::Colour, 65280, Setting::CalWeekDaysFontColor, nullptr},
    {ThemeKeyId::WeekDaysBold, "Font_weekdays_bold", "Font_weekdays_bold", ThemeValue::Boolean, 0, Setting::CalWeekDaysFontBold, nullptr},
    {ThemeKeyId::WeekDaysItalic, "Font_weekdays_italic", "Font_weekdays_italic", ThemeValue::Boolean, 0, Setting::CalWeekDaysFontItalic, nullptr},
    {ThemeKeyId::WeekDaysCharset, "Font_weekdays_charset", "Font_weekdays_charset", ThemeValue::Charset, 0, Setting::CalWeekDaysFontCharset, "ANSI_CHARSET"},
    {ThemeKeyId::MonthDaysName, "Font_monthdays_name", "Font_monthdays_name", ThemeValue::Face, 0, Setting::CalMonthDaysFontName, "Arial"},
    {ThemeKeyId::MonthDaysSize, "Font_monthdays_size", "Font_monthdays_size", ThemeValue::Integer, 12, Setting::CalMonthDaysFontSize, nullptr},
    {ThemeKeyId::MonthDaysColor, "Font_monthdays_color", "Font_monthdays_color", ThemeValue::Colour, 16777215, Setting::CalMonthDaysFontColor, nullptr},
    {ThemeKeyId::MonthDaysBold, "Font_monthdays_bold", "Font_monthdays_bold", ThemeValue::Boolean, 0, Setting::CalMonthDaysFontBold, nullptr},
    {ThemeKeyId::MonthDaysItalic, "Font_monthdays_italic", "Font_monthdays_italic", ThemeValue::Boolean, 0, Setting::CalMonthDaysFontItalic, nullptr},
    {ThemeKeyId::CurrentDayName, "Font_currentday_name", "Font_currentday_name", ThemeValue::Face, 0, Setting::CalCurrDayFontName, "Arial"},
    {ThemeKeyId::CurrentDaySize, "Font_currentday_size", "Font_currentday_size", ThemeValue::Integer, 12, Setting::CalCurrDayFontSize, nullptr},
    {ThemeKeyId::CurrentDayColor, "Font_currentday_color", "Font_currentday_color", ThemeValue::Colour, 65535, Setting::CalCurrDayFontColor, nullptr},
    {ThemeKeyId::CurrentDayBold, "Font_currentday_bold", "Font_currentday_bold", ThemeValue::Boolean, 0, Setting::CalCurrDayFontBold, nullptr},
    {ThemeKeyId::CurrentDayItalic, "Font_currentday_italic", "Font_currentday_italic", ThemeValue::Boolean, 0, Setting::CalCurrDayFontItalic, nullptr},
    {ThemeKeyId::InnerPositionX, "Inner_Position_X", "Inner_position_X", ThemeValue::Integer, 0, Setting::CalInnerX, nullptr},
    {ThemeKeyId::InnerPositionY, "Inner_Position_Y", "Inner_position_Y", ThemeValue::Integer, 0, Setting::CalInnerY, nullptr},
};
// clang-format on
inline constexpr int kThemeKeyCount = static_cast<int>(std::size(kThemeKeys));
static_assert(kThemeKeyCount == static_cast<int>(ThemeKeyId::InnerPositionY) + 1);

// True when a table indexed by theme key holds one entry for each key, entry i carrying the id i.
template <typename Entry, std::size_t N> constexpr bool IndexedByThemeKey(const Entry (&table)[N]) {
    if (N != static_cast<std::size_t>(kThemeKeyCount)) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].Id != static_cast<ThemeKeyId>(i)) return false;
    return true;
}
static_assert(IndexedByThemeKey(kThemeKeys), "entry i of the theme key table is the key of id i");

inline constexpr const ThemeKey& KeyOf(ThemeKeyId key) {
    return kThemeKeys[static_cast<int>(key)];
}

// How many positions of its face's charset list a charset key may stand at (0 to 19).
inline constexpr int kThemeCharsetPositions = 20;

// The range a value read must lie in to be taken: a number's is its setting's, a charset's the
// positions of its face's charset list it may stand at.
struct ThemeRange {
    int Low, High;
};
inline constexpr ThemeRange RangeOf(const ThemeKey& key) {
    if (key.Kind == ThemeValue::Charset) return {0, kThemeCharsetPositions - 1};
    return {KeyOf(key.Key).Low, KeyOf(key.Key).High};
}

// The setting of each key holds the same kind of value, no two keys share one, and a number's
// default lies in its setting's range.
inline constexpr SettingEncoding EncodingOf(ThemeValue kind) {
    switch (kind) {
    case ThemeValue::Picture:
        return SettingEncoding::Picture;
    case ThemeValue::Integer:
    case ThemeValue::Charset:
        return SettingEncoding::Number;
    case ThemeValue::Colour:
        return SettingEncoding::Colour;
    case ThemeValue::Boolean:
        return SettingEncoding::Boolean;
    case ThemeValue::Face:
        break;
    }
    return SettingEncoding::Text;
}
inline constexpr bool ThemeKeysMatchTheirSettings() {
    for (const ThemeKey& key : kThemeKeys) {
        if (KeyOf(key.Key).Encoding != EncodingOf(key.Kind)) return false;
        for (const ThemeKey& other : kThemeKeys)
            if (other.Id != key.Id && other.Key == key.Key) return false;
        const bool number = key.Kind == ThemeValue::Integer || key.Kind == ThemeValue::Colour;
        if (number && (key.Default < RangeOf(key).Low || key.Default > RangeOf(key).High)) return false;
    }
    return true;
}
static_assert(ThemeKeysMatchTheirSettings(), "each theme key has a setting of its own kind and range");

// The face a charset key of the table belongs to (the font's name key); the key itself for any other.
inline constexpr ThemeKeyId FaceOfCharset(ThemeKeyId charset) {
    switch (charset) {
    case ThemeKeyId::MonthYearCharset:
        return ThemeKeyId::MonthYearName;
    case ThemeKeyId::WeekDaysCharset:
        return ThemeKeyId::WeekDaysName;
    default:
        return charset;
    }
}
