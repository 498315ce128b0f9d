#pragma once
// A calendar theme's file (theme.ini in the theme's folder) as a record of its values, one entry for
// each key of the theme key table at the key's id. The reader applies each key's default and range
// and words the fault of each value it refuses; the writer writes every key in the table's order. The
// calendar settings window shows a record in its controls and makes one from them.

#include "core/themes/ThemeKeys.h"

#include <QString>
#include <array>
#include <optional>

// The value of one key.
struct ThemeEntry {
    int Number = 0; // Integer, Colour, Boolean (1 or 0)
    QString Text;   // Picture (a path), Face and Charset (a name)
    QString Fault;  // the reader's line for a value it refused; empty for a value taken
};

// A theme's values, each at its key's id.
struct ThemeRecord {
    std::array<ThemeEntry, kThemeKeyCount> Entries;

    ThemeEntry& operator[](ThemeKeyId key) { return Entries[static_cast<int>(key)]; }
    const ThemeEntry& operator[](ThemeKeyId key) const { return Entries[static_cast<int>(key)]; }
};

// Reads the theme file of the theme folder folder (ending in the separator). Empty when the folder
// holds no theme file; a file that cannot be read raises EInOutError.
//   Pictures: a bare file name lies in the theme's folder, a path is taken as it stands. A picture not
//   set or not found reads as empty text; the background's fault then says which
//   (strThemeBackgroundNotSet, strThemeBackgroundNotExist), the current-day picture has none.
//   Numbers, colours and booleans: missing or not a number, the key's default; a number outside the
//   key's range is refused with the fault "[<key as read>] " + strThemeInvalidNumber.
//   Faces and charsets: the name, or the key's default; a charset is judged by ThemeCharsetFault once
//   it is looked up among the charsets its face offers.
std::optional<ThemeRecord> ReadThemeFile(const QString& folder);

// The fault of a charset key whose name stands at position index of the charsets its face offers (-1
// when it is not among them); empty when the charset is taken.
QString ThemeCharsetFault(ThemeKeyId charset, int index);

// Writes a record into the theme file of the theme folder folder (ending in the separator): every key
// in the table's order, the file's other sections and keys left as they were. A picture in the theme's
// folder (its folder part equal to folder, whatever the letter case) is written as its bare name, so
// the theme can move. A file that cannot be written raises EInOutError.
void WriteThemeFile(const QString& folder, const ThemeRecord& record);
