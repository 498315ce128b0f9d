#pragma once
// The keys of a calendar theme's file (theme.ini, section THEME_CONFIG), once, in the order the
// writer writes them and the reader reads them: the name each is written under, the name the reader
// asks for and labels a refused value with, the kind of value, what a missing or unreadable value
// reads as, and the range a read value must lie in to be taken. The two inner-position keys are
// written "Inner_Position_" and read "Inner_position_": the profile file finds keys whatever their
// case, so both spellings reach the same line.
//
// The table is indexed by the keys' ids, and so is every other table of the keys (the window's
// controls): each entry carries its id, and the build fails unless entry i is the key of id i.

#include <climits>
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
    int Low, High;           // Integer, Colour, Charset
    const char* DefaultText; // Picture, Face, Charset
};

// clang-format off
inline constexpr ThemeKey kThemeKeys[] = {
    {ThemeKeyId::Background, "Background", "Background", ThemeValue::Picture, 0, 0, 0, kThemePictureNotSet},
    {ThemeKeyId::BackgroundCurrentDay, "Background_currentday", "Background_currentday", ThemeValue::Picture, 0, 0, 0, kThemePictureNotSet},
    {ThemeKeyId::MarginHorizontal, "Margin_horizontal", "Margin_horizontal", ThemeValue::Integer, 0, 0, INT_MAX, nullptr},
    {ThemeKeyId::MarginVertical, "Margin_vertical", "Margin_vertical", ThemeValue::Integer, 0, 0, INT_MAX, nullptr},
    {ThemeKeyId::BoxWidth, "Box_Width", "Box_Width", ThemeValue::Integer, 300, 0, INT_MAX, nullptr},
    {ThemeKeyId::BoxHeight, "Box_Height", "Box_Height", ThemeValue::Integer, 200, 0, INT_MAX, nullptr},
    {ThemeKeyId::Position, "Position", "Position", ThemeValue::Integer, 8, 0, 8, nullptr},
    {ThemeKeyId::Header, "Header", "Header", ThemeValue::Integer, 0, 0, 2, nullptr},
    {ThemeKeyId::HeaderAlign, "Header_align", "Header_align", ThemeValue::Integer, 0, 0, 2, nullptr},
    {ThemeKeyId::Shadow, "Shadow", "Shadow", ThemeValue::Boolean, 1, 0, 0, nullptr},
    {ThemeKeyId::ShadowOffset, "Shadow_offset", "Shadow_offset", ThemeValue::Integer, 1, 0, 5, nullptr},
    {ThemeKeyId::ShadowDirection, "Shadow_direction", "Shadow_direction", ThemeValue::Integer, 0, 0, 3, nullptr},
    {ThemeKeyId::WeekBegins, "Week_begins", "Week_begins", ThemeValue::Integer, 0, 0, 1, nullptr},
    {ThemeKeyId::MonthYearName, "Font_monthyear_name", "Font_monthyear_name", ThemeValue::Face, 0, 0, 0, "Arial"},
    {ThemeKeyId::MonthYearSize, "Font_monthyear_size", "Font_monthyear_size", ThemeValue::Integer, 12, 0, 100, nullptr},
    {ThemeKeyId::MonthYearColor, "Font_monthyear_color", "Font_monthyear_color", ThemeValue::Colour, 255, 0, INT_MAX, nullptr},
    {ThemeKeyId::MonthYearBold, "Font_monthyear_bold", "Font_monthyear_bold", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::MonthYearItalic, "Font_monthyear_italic", "Font_monthyear_italic", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::MonthYearCharset, "Font_monthyear_charset", "Font_monthyear_charset", ThemeValue::Charset, 0, 0, 19, "ANSI_CHARSET"},
    {ThemeKeyId::WeekDaysName, "Font_weekdays_name", "Font_weekdays_name", ThemeValue::Face, 0, 0, 0, "Arial"},
    {ThemeKeyId::WeekDaysSize, "Font_weekdays_size", "Font_weekdays_size", ThemeValue::Integer, 12, 0, 100, nullptr},
    {ThemeKeyId::WeekDaysColor, "Font_weekdays_color", "Font_weekdays_color", ThemeValue::Colour, 65280, 0, INT_MAX, nullptr},
    {ThemeKeyId::WeekDaysBold, "Font_weekdays_bold", "Font_weekdays_bold", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::WeekDaysItalic, "Font_weekdays_italic", "Font_weekdays_italic", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::WeekDaysCharset, "Font_weekdays_charset", "Font_weekdays_charset", ThemeValue::Charset, 0, 0, 19, "ANSI_CHARSET"},
    {ThemeKeyId::MonthDaysName, "Font_monthdays_name", "Font_monthdays_name", ThemeValue::Face, 0, 0, 0, "Arial"},
    {ThemeKeyId::MonthDaysSize, "Font_monthdays_size", "Font_monthdays_size", ThemeValue::Integer, 12, 0, 100, nullptr},
    {ThemeKeyId::MonthDaysColor, "Font_monthdays_color", "Font_monthdays_color", ThemeValue::Colour, 16777215, 0, INT_MAX, nullptr},
    {ThemeKeyId::MonthDaysBold, "Font_monthdays_bold", "Font_monthdays_bold", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::MonthDaysItalic, "Font_monthdays_italic", "Font_monthdays_italic", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::CurrentDayName, "Font_currentday_name", "Font_currentday_name", ThemeValue::Face, 0, 0, 0, "Arial"},
    {ThemeKeyId::CurrentDaySize, "Font_currentday_size", "Font_currentday_size", ThemeValue::Integer, 12, 0, 100, nullptr},
    {ThemeKeyId::CurrentDayColor, "Font_currentday_color", "Font_currentday_color", ThemeValue::Colour, 65535, 0, INT_MAX, nullptr},
    {ThemeKeyId::CurrentDayBold, "Font_currentday_bold", "Font_currentday_bold", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::CurrentDayItalic, "Font_currentday_italic", "Font_currentday_italic", ThemeValue::Boolean, 0, 0, 0, nullptr},
    {ThemeKeyId::InnerPositionX, "Inner_Position_X", "Inner_position_X", ThemeValue::Integer, 0, 0, INT_MAX, nullptr},
    {ThemeKeyId::InnerPositionY, "Inner_Position_Y", "Inner_position_Y", ThemeValue::Integer, 0, 0, INT_MAX, nullptr},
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
