#pragma once
// The language set-up of start: the installed language files made known to the language source,
// the configured language chosen, and the program-wide message texts read from it.

#include <QString>
#include <QStringList>

class TQCustomLanguageSource;
class TQLanguageSource;

// The name of the built-in English file in the folder "languages" of the program folder.
inline constexpr char kDefaultLanguageFile[] = "english_app_default.lng";

// Makes the list hold exactly the built-in English entry (index 0) of the program folder.
void AddDefaultLanguage(TQLanguageSource& LangSource);

// The "*.lng" files of a folder (any letter case, no subfolders), sorted by name without regard to
// case, so that "the later one wins" does not depend on the disk.
QStringList ListLanguageFiles(const QString& folder);

// The LanguageName a language file gives itself, read as an ordinary INI value (quotes around it
// removed, no codes decoded); "English" when the file names none or cannot be read.
QString ReadLanguageName(const QString& fileName);

// One language file found in folder: listed unless it is "english.lng" or names itself "English".
void objFindFileFileMatch(TQLanguageSource& LangSource, const QString& folder, const QString& fileName);

// A language file installed in AppPath + "languages" while the program runs joins the list as the
// start-up scan would have listed it, unless that file is listed already. The active language stays.
void ListInstalledLanguage(TQCustomLanguageSource& LangSource, const QString& fileName);

// Lists AppPath + "languages", chooses AppConfig.LanguageIndex by AppConfig.AppLanguage (the last
// entry of that exact name; 0, the built-in English, when none) and calls LoadMessages.
void SetUpLanguages(TQLanguageSource& LangSource);
// Chooses AppConfig.LanguageIndex: the last language of the list whose name equals AppLanguage, else
// the built-in English entry.
void ChooseLanguage(TQLanguageSource& LangSource);

// Activates AppConfig.LanguageIndex, reads every message text (MessageTexts) from its "Messages"
// section (English defaults for what it lacks) and localizes every registered window again.
void LoadMessages(TQLanguageSource& LangSource);
