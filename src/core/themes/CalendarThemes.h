#pragma once
// Calendar themes on disk: each is a folder of "themes" in the program folder, named after the theme,
// holding its "theme.ini", its pictures and maybe font files (*.ttf) of its own. The program draws
// with such a font's faces only once the file is added to its fonts, and what an earlier run added
// may be gone (a restart of the program, or of the system), so the fonts of a theme are added
// whenever the program starts with it or reads it.

#include <QString>

// The folder of the theme of that name, ending in the separator: AppPath + "themes" + name. A name
// that differs from its folder's only in letter case finds the folder, as it does where file names
// ignore case. An empty name gives the folder "themes" itself.
QString CalendarThemeFolder(const QString& name);

// Adds the faces of the font files (*.ttf) in a theme's folder itself to the fonts the program can
// draw with; a file that holds no usable font is left out. True when the folder holds font files.
bool AddThemeFonts(const QString& themeFolder);
