/*
 * Makes the installed language files known to the language source, then chooses and loads the
 * configured language. SetUpLanguages scans the folder and passes each file through
 * objFindFileFileMatch to ListLanguageFile, then calls ChooseLanguage and LoadMessages in that
 * order. Each listed entry stores its path as LanguagesFolder() plus the file name, while the
 * language name is read from the folder that was scanned.
 */
#include "localization/LanguageSetup.h"

#include "core/Messages.h"
#include "core/Paths.h"
#include "core/ProgramPaths.h"
#include "core/data/tConfig.h"
#include "localization/QLocalSource.h"

#include <QDir>
#include <algorithm>

namespace {
QString LanguagesFolder() {
    return ProgramSubfolder(kLanguagesFolderName);
}
} // namespace

void AddDefaultLanguage(TQLanguageSource& LangSource) {
    LangSource.SetLanguages(
        {{QStringLiteral("English"), LanguagesFolder() + QLatin1String(kDefaultLanguageFile)}});
}

QStringList ListLanguageFiles(const QString& folder) {
    QDir dir(folder);
    // Hidden files are included; NoSort is used because the list is sorted below.
    QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    // The name filter already ignores case; the order is by name without regard to case, then by
    // the exact name so that the order is total.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // For example, "B.lng", "a.lng", "A.lng" sort to "A.lng", "a.lng", "B.lng": the two equal
        // names are ordered by exact comparison, and upper case comes first.
        return c != 0 ? c < 0 : a < b;
    });
    return files;
}

QString ReadLanguageName(const QString& fileName) {
    return ReadProfileString(fileName, QStringLiteral("General Settings"), QStringLiteral("LanguageName"),
                             QStringLiteral("English"));
}

namespace {
void ListLanguageFile(TQCustomLanguageSource& LangSource, const QString& folder, const QString& fileName) {
    // The name comparison is exact, so "English.lng" passes this line. It is still skipped below
    // if it names itself "English" or names nothing.
    if (fileName == QLatin1String("english.lng")) return;
    const QString name = ReadLanguageName(IncludeTrailingPathDelimiter(folder) + fileName);
    if (name != QLatin1String("English")) LangSource.AddLanguage(name, LanguagesFolder() + fileName);
}
} // namespace

void objFindFileFileMatch(TQLanguageSource& LangSource, const QString& folder, const QString& fileName) {
    ListLanguageFile(LangSource, folder, fileName);
}

void ListInstalledLanguage(TQCustomLanguageSource& LangSource, const QString& fileName) {
    for (const TQLanguageEntry& entry : LangSource.Languages())
        if (entry.FileName == LanguagesFolder() + fileName) return;
    ListLanguageFile(LangSource, LanguagesFolder(), fileName);
}

void SetUpLanguages(TQLanguageSource& LangSource) {
    const QString folder = ProgramPath(kLanguagesFolderName);
    for (const QString& file : ListLanguageFiles(folder)) objFindFileFileMatch(LangSource, folder, file);
    ChooseLanguage(LangSource);
    LoadMessages(LangSource);
}

void ChooseLanguage(TQLanguageSource& LangSource) {
    // The loop starts at 1, so the built-in entry is never chosen by name. It does not stop at a
    // match, so the last match wins. When nothing matches, LanguageIndex keeps the value it
    // already had.
    for (int i = 1; i < LangSource.LanguageCount(); ++i)
        if (LangSource.GetLanguageName(i) == AppConfig.AppLanguage) AppConfig.LanguageIndex = i;
}

void LoadMessages(TQLanguageSource& LangSource) {
    LangSource.SetActiveLanguage(AppConfig.LanguageIndex);
    LangSource.SetSection(QStringLiteral("Messages"));
    for (const MessageText& m : MessageTexts)
        *m.Text = LangSource.ReadString(QLatin1String(m.Key), QString::fromUtf16(m.Default));
    // Windows are localized again only after the messages have been read.
    LangSource.LocalizeAll();
}
