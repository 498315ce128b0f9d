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

// The desktop style the wallpaper change hands to the desktop (a smart fit's own style says tile or
// centre in the same numbers). The change never uses kDesktopCentreAtOrigin.
enum : int { kDesktopTile = 0, kDesktopCentre = 1, kDesktopStretch = 2, kDesktopCentreAtOrigin = 3 };

// Writes the five desktop values for the style (at the origin x, y for kDesktopCentreAtOrigin) and
// applies them to the desktop. The wallpaper change does this itself with the picture it
// made; tests drive the values alone.
void SetDesktopWallpaper(int style, int x, int y);
