#pragma once
// The desktop wallpaper: the five per-user desktop values and making the running desktop show them.
// The values are written first; the desktop is then applied from what was stored, so what the user's
// session shows always matches the stored values. A desktop that draws the picture itself may take it
// from the caller's memory, but only when it is the very picture the stored file holds.

#include <functional>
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

// The picture the stored wallpaper file holds, in memory: 24-bit rows, top row first, blue, green, red.
// FileWritten waits until the file is complete on disk and says whether it could be written; until it
// has said true the file may still hold the previous picture (or be missing). Empty: written already.
struct DesktopPicture {
    const unsigned char* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    long BytesPerLine = 0;
    std::function<bool()> FileWritten;
};

// Makes the running desktop show the wallpaper the stored values describe. False when there is no
// desktop this knows how to reach or the desktop refused; nothing is raised. With picture, a desktop
// drawn by this program (a bare X session's root window) is drawn from it instead of reading the file
// back, and shows it while the file is still being written (should the file fail, the desktop gets
// back what it showed before); desktops that read the file get it once it is complete.
bool ApplyStoredDesktopWallpaper(const DesktopPicture* picture = nullptr);

// Where the per-user store lives (for the user's information and for tests).
std::string DesktopValuesFile();

} // namespace platform
