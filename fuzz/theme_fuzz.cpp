// A theme file read as the calendar settings window reads it (ReadThemeFile), on arbitrary bytes: a
// number is refused exactly when it lies outside its key's range, under its key's label; a picture
// read is a file; and the record written back (WriteThemeFile) reads back as the same values.
#include "DefaultMessages.h"
#include "FuzzSupport.h"
#include "core/Messages.h"
#include "core/themes/ProfileFile.h"
#include "core/themes/ThemeFile.h"

#include <QFileInfo>
#include <exception>

namespace {

void CheckRecord(const ThemeRecord& theme) {
    for (const ThemeKey& key : kThemeKeys) {
        const ThemeEntry& entry = theme[key.Id];
        switch (key.Kind) {
        case ThemeValue::Picture:
            FUZZ_CHECK(entry.Text.isEmpty() || QFileInfo(entry.Text).isFile());
            FUZZ_CHECK(entry.Fault.isEmpty() == (key.Id != ThemeKeyId::Background || !entry.Text.isEmpty()));
            break;
        case ThemeValue::Integer:
        case ThemeValue::Colour: {
            const bool inRange = entry.Number >= RangeOf(key).Low && entry.Number <= RangeOf(key).High;
            FUZZ_CHECK(entry.Fault.isEmpty() == inRange);
            if (!inRange)
                FUZZ_CHECK(entry.Fault ==
                           QStringLiteral("[%1] %2").arg(QLatin1String(key.ReadName), strThemeInvalidNumber));
            break;
        }
        case ThemeValue::Boolean:
            FUZZ_CHECK(entry.Number == 0 || entry.Number == 1);
            FUZZ_CHECK(entry.Fault.isEmpty());
            break;
        case ThemeValue::Face:
        case ThemeValue::Charset:
            FUZZ_CHECK(entry.Fault.isEmpty());
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    static const bool messages = (SetDefaultMessages(), true);
    (void)messages;
    const QString folder = dir.path() + QLatin1Char('/');
    if (!WriteInput(folder + QLatin1String(kThemeFileName), data, size)) return 0;
    std::optional<ThemeRecord> theme;
    try {
        theme = ReadThemeFile(folder);
    } catch (const std::exception&) {
        return 0; // a file the profile reader refuses whole
    }
    FUZZ_CHECK(theme.has_value());
    if (FuzzPlanted()) (*theme)[ThemeKeyId::Position].Number = 9; // out of range, yet not refused
    CheckRecord(*theme);

    // Written back and read again: the same values, the same refusals.
    try {
        WriteThemeFile(folder, *theme);
    } catch (const std::exception&) {
        return 0;
    }
    std::optional<ThemeRecord> again;
    try {
        again = ReadThemeFile(folder);
    } catch (const std::exception&) {
        // Only a file the values grew beyond what the reader takes.
        FUZZ_CHECK(QFileInfo(folder + QLatin1String(kThemeFileName)).size() > kMaxProfileFileSize);
        return 0;
    }
    FUZZ_CHECK(again.has_value());
    CheckRecord(*again);
    for (const ThemeKey& key : kThemeKeys) {
        const ThemeEntry& before = (*theme)[key.Id];
        const ThemeEntry& after = (*again)[key.Id];
        switch (key.Kind) {
        case ThemeValue::Picture:
            FUZZ_CHECK(after.Text == before.Text);
            break;
        case ThemeValue::Integer:
        case ThemeValue::Colour:
        case ThemeValue::Boolean:
            FUZZ_CHECK(after.Number == before.Number);
            FUZZ_CHECK(after.Fault == before.Fault);
            break;
        case ThemeValue::Face:
        case ThemeValue::Charset:
            // Whatever its ends: a value read holds no line break, and the writer quotes what reading
            // would trim.
            FUZZ_CHECK(after.Text == before.Text);
            break;
        }
    }
    return 0;
}
