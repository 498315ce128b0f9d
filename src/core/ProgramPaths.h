#pragma once
// What the program keeps in its program folder (AppConfig.AppPath, which ends in the separator), each
// named once.

#include <QString>

inline constexpr char kDatabaseFileName[] = "data.db";
inline constexpr char kCacheFolderName[] = "cache";
inline constexpr char kLanguagesFolderName[] = "languages";
inline constexpr char kSkinsFolderName[] = "skins";
inline constexpr char kThemesFolderName[] = "themes";

// A file or folder of the program folder: AppPath followed by its name.
QString ProgramPath(const char* name);
// A folder of the program folder, ending in the separator.
QString ProgramSubfolder(const char* name);
