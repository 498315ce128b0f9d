/*
 * Locates a theme's folder under the program's themes folder and adds the theme's own TrueType
 * files to the program's fonts.
 */
#include "core/themes/CalendarThemes.h"

#include "core/Paths.h"
#include "core/ProgramPaths.h"
#include "platform/Fonts.h"

#include <QDir>
#include <QFileInfo>

QString CalendarThemeFolder(const QString& name) {
    const QString themes = ProgramSubfolder(kThemesFolderName);
    if (name.isEmpty()) return themes;
    QString folder = themes + name;
    // Entries are scanned only when the exact name is not a folder. The first case-insensitive
    // match wins; otherwise the unmatched path is returned.
    if (!QFileInfo(folder).isDir()) {
        const QStringList entries = QDir(themes).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries)
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                folder = themes + entry;
                break;
            }
    }
    return folder + PathDelim();
}

bool AddThemeFonts(const QString& themeFolder) {
    const QStringList files = QDir(themeFolder).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        std::string error;
        platform::AddProgramFont(QDir(themeFolder).filePath(file).toStdString(),
                                 error); // a bad file is left out
    }
    // Reports that files were found, not that fonts were added: this is true even when every
    // AddProgramFont call failed.
    return !files.isEmpty();
}
