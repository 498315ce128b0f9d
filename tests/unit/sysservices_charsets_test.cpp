// Character-set names of the fonts, as the calendar settings and theme files use them.
#include "core/services/FontCharsets.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// Messages count rows from 1. The names and numbers are stored in settings and theme files, so any
// reordering or renumbering would show up here.
TEST(CharSetTableTest, NineteenRowsInTheirFixedOrder) {
    const std::pair<std::string, int> expected[] = {
        {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
        {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
        {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
        {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
        {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
        {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
        {"OEM_CHARSET", 255},
    };
    ASSERT_EQ(CharSetTable.size(), std::size(expected));
    for (std::size_t i = 0; i < CharSetTable.size(); ++i) {
        EXPECT_EQ(CharSetTable[i].Name, expected[i].first) << "row " << i + 1;
        EXPECT_EQ(CharSetTable[i].Charset, expected[i].second) << "row " << i + 1;
    }
}

// Each call returns 1. A number in the table adds its name and any other number adds "Unknown
// charset N". For example, 161 adds GREEK_CHARSET and 200 adds "Unknown charset 200"; repeating
// 161 and 200 adds nothing, and "kept" stays first.
TEST(EnumCharsetsProcTest, NamesUnknownNumbersAndAddsNothingTwice) {
    QStringList list{"kept"};
    EXPECT_EQ(EnumCharsetsProc(161, list), 1);
    EXPECT_EQ(EnumCharsetsProc(200, list), 1);
    EXPECT_EQ(EnumCharsetsProc(0, list), 1);
    EXPECT_EQ(EnumCharsetsProc(161, list), 1);
    EXPECT_EQ(EnumCharsetsProc(200, list), 1);
    EXPECT_EQ(list, (QStringList{"kept", "GREEK_CHARSET", "Unknown charset 200", "ANSI_CHARSET"}));
}

TEST(GetFontCharsetsTest, LatinFaceReportsWesternFirstAndItsOtherScripts) {
    // The test depends on that font being present, so it fails loudly instead of checking an empty
    // result.
    ASSERT_TRUE(QFontDatabase::families().contains("DejaVu Sans"))
        << "fonts-dejavu-core is installed by setup";
    QStringList list{"kept"};
    GetFontCharsets("DejaVu Sans", list);
    // At least "kept", ANSI_CHARSET and the three scripts checked below.
    ASSERT_GE(list.size(), 4);
    EXPECT_EQ(list[0], "kept") << "the list is not emptied";
    EXPECT_EQ(list[1], "ANSI_CHARSET") << "theme files take a Latin face's first set as its own";
    for (const char* name : {"GREEK_CHARSET", "RUSSIAN_CHARSET", "EASTEUROPE_CHARSET"})
        EXPECT_TRUE(list.contains(name)) << name;
    // removeDuplicates returns how many entries it dropped, so 0 means no name was added twice.
    EXPECT_EQ(list.removeDuplicates(), 0);

    const QStringList first = list;
    GetFontCharsets("DejaVu Sans", list);
    EXPECT_EQ(list, first) << "a second call adds nothing";

    // An unknown face leaves the list as it was instead of throwing or clearing it.
    GetFontCharsets("No Such Face 1234", list);
    EXPECT_EQ(list, first);
}

} // namespace
