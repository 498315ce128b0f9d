/*
 * Turns a theme folder's theme.ini into a ThemeRecord and back, walking the theme key table once
 * in each direction so each entry lands at its key's id. Reading goes through TProfileFile with
 * each key's read name and default: pictures are resolved against the folder and must exist, and
 * numbers are checked against RangeOf, with Refusal wording the fault. Writing uses each key's
 * written name, turns pictures inside the folder back into bare names, and ends with a single
 * UpdateFile, so nothing reaches the disk until every key is set.
 */
#include "core/themes/ThemeFile.h"

#include "core/Messages.h"
#include "core/themes/ProfileFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kSection = QLatin1String(kThemeSection);

// Where the folder part of a path ends (its last separator), -1 for a bare file name. Themes made on
// Windows separate with "\\", which counts here too; a drive's ":" is a separator only there.
int FolderPartEnd(const QString& path) {
    // lastIndexOf gives -1 for a missing separator, so the result stays -1 only when there is
    // none; "a\\b/c.jpg" gives 3.
    qsizetype end = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
#ifdef Q_OS_WIN
    end = std::max(end, path.lastIndexOf(QLatin1Char(':')));
#endif
    return static_cast<int>(end);
}

bool IsFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString Refusal(const ThemeKey& key) {
    return QLatin1Char('[') + QLatin1String(key.ReadName) + QStringLiteral("] ") + strThemeInvalidNumber;
}

} // namespace

std::optional<ThemeRecord> ReadThemeFile(const QString& folder) {
    const QString fileName = folder + QLatin1String(kThemeFileName);
    // TProfileFile reads a missing file as empty, so without this check a folder with no theme
    // file would read as a record of defaults.
    if (!QFileInfo(fileName).isFile()) return std::nullopt;
    const TProfileFile ini(fileName);
    auto read = [&](const ThemeKey& key) {
        return ini.ReadString(kSection, QLatin1String(key.ReadName), QLatin1String(key.DefaultText));
    };
    // A bare file name lies in the theme's folder; a path is taken as it stands.
    auto picture = [&](const QString& value) { return FolderPartEnd(value) < 0 ? folder + value : value; };

    ThemeRecord record;
    for (const ThemeKey& key : kThemeKeys) {
        ThemeEntry& entry = record[key.Id];
        switch (key.Kind) {
        case ThemeValue::Picture: {
            const QString value = read(key);
            // A missing key reads as kThemePictureNotSet and counts as not set; an empty value
            // counts as set, but IsFile rejects it, so the background then gets the not-exist
            // fault.
            const bool set = value != QLatin1String(kThemePictureNotSet);
            if (set && IsFile(picture(value)))
                entry.Text = picture(value);
            else if (key.Id == ThemeKeyId::Background)
                entry.Fault = set ? strThemeBackgroundNotExist : strThemeBackgroundNotSet;
            break;
        }
        case ThemeValue::Integer:
        case ThemeValue::Colour:
            // A number outside the range stays in Number next to its fault; only a missing or
            // unparsable value becomes the default.
            entry.Number = ini.ReadInteger(kSection, QLatin1String(key.ReadName), key.Default);
            if (entry.Number < RangeOf(key).Low || entry.Number > RangeOf(key).High)
                entry.Fault = Refusal(key);
            break;
        case ThemeValue::Boolean:
            // Stored as 1 or 0, whatever nonzero integer the file held.
            entry.Number = ini.ReadBool(kSection, QLatin1String(key.ReadName), key.Default != 0) ? 1 : 0;
            break;
        case ThemeValue::Face:
        case ThemeValue::Charset:
            // The charset name is kept unjudged here; ThemeCharsetFault rules on it once its
            // position is known.
            entry.Text = read(key);
            break;
        }
    }
    return record;
}

QString ThemeCharsetFault(ThemeKeyId charset, int index) {
    const ThemeKey& key = KeyOf(charset);
    // An index of -1, a charset not offered by its face, lies below Low 0 and is refused, as is 20
    // or more.
    return index < RangeOf(key).Low || index > RangeOf(key).High ? Refusal(key) : QString();
}

void WriteThemeFile(const QString& folder, const ThemeRecord& record) {
    TProfileFile ini(folder + QLatin1String(kThemeFileName));
    auto picture = [&folder](const QString& path) {
        if (path.isEmpty()) return path;
        const int end = FolderPartEnd(path);
        // The folder part includes its separator, so with folder "C:\\T\\" the path "c:\\t\\a.jpg"
        // becomes "a.jpg", while "C:\\T\\sub\\a.jpg" keeps its whole path.
        if (end >= 0 && path.left(end + 1).compare(folder, Qt::CaseInsensitive) == 0)
            return path.mid(end + 1);
        return path;
    };
    for (const ThemeKey& key : kThemeKeys) {
        const QString name = QLatin1String(key.Name);
        const ThemeEntry& entry = record[key.Id];
        switch (key.Kind) {
        case ThemeValue::Picture:
            // Written under Name, not ReadName; the profile file finds keys whatever their case,
            // so both reach the same line.
            ini.WriteString(kSection, name, picture(entry.Text));
            break;
        case ThemeValue::Integer:
        case ThemeValue::Colour:
            ini.WriteInteger(kSection, name, entry.Number);
            break;
        case ThemeValue::Boolean:
            ini.WriteBool(kSection, name, entry.Number != 0);
            break;
        case ThemeValue::Face:
        case ThemeValue::Charset:
            ini.WriteString(kSection, name, entry.Text);
            break;
        }
    }
    ini.UpdateFile();
}
