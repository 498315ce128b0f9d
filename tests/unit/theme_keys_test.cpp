// The theme key table against the themes the program ships (written by the calendar settings
// window's writer): every key, in the table's order, with a value the reader takes.
#include "core/SystemServices.h"
#include "core/themes/ProfileFile.h"
#include "core/themes/ThemeKeys.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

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
                EXPECT_GE(*number, key.Low);
                EXPECT_LE(*number, key.High);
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

} // namespace
