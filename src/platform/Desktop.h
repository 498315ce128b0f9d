#pragma once
// The desktop wallpaper: the five per-user desktop values and making the running desktop show them.
// The values are written first; the desktop is then applied from what was stored, never from the
// caller's memory, so what the user's session shows always matches the stored values.

#include <string>

namespace platform {

// The five desktop values, as texts.
struct DesktopValues {
    std::string Wallpaper;        // full path of the wallpaper bitmap
    std::string TileWallpaper;    // "1" tile, "0" otherwise
    std::string WallpaperStyle;   // "0" centre (or tile), "2" stretch
    std::string WallpaperOriginX; // decimal origin of a placed wallpaper
    std::string WallpaperOriginY;

    bool operator==(const DesktopValues&) const = default;
};

// Writes the five values into the per-user store (created when missing). Throws std::runtime_error
// when the store cannot be written.
void WriteDesktopValues(const DesktopValues& values);

// The stored values; empty texts for values that are not stored.
DesktopValues ReadDesktopValues();

// Makes the running desktop show the wallpaper the stored values describe. False when there is no
// desktop this knows how to reach or the desktop refused; nothing is raised.
bool ApplyStoredDesktopWallpaper();

// Where the per-user store lives (for the user's information and for tests).
std::string DesktopValuesFile();

} // namespace platform
