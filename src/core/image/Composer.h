#pragma once
// Turns one picture file into the desktop wallpaper: decode it by its extension, place it on the
// screen as the settings ask (tile and centre are left to the desktop; stretch and smart fit resample
// it), draw the month calendar on a screen-sized result, save it as "xqb_wallpaper.bmp" in the program
// folder and point the desktop at that file.

#include "core/data/tConfig.h"

#include <QString>

// The wallpaper bitmap's full path, in the program folder (AppConfig.AppPath).
QString WallpaperFileName();

// Composes path into the wallpaper and applies it. Returns the error text, empty on success; the
// caller shows it. Runs on the GUI thread. Only a desktop store that cannot be written raises
// (EInOutError), as the composer does not catch it.
QString ChangeWallpaper(const QString& path, tConfig& config);

// Writes the five desktop values for the style (0 tile, 1 centre, 2 stretch, 3 centre at the origin
// x, y) and applies them to the desktop. The wallpaper change does this itself with the picture it
// made; tests drive the values alone.
void SetDesktopWallpaper(int style, int x, int y);
