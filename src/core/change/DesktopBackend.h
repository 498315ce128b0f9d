#pragma once
// The seam between the composer and the desktop: the composer hands the five desktop values to the
// current backend. The program always uses the real one (store the values, then apply them to the
// running desktop); tests install a recorder.

#include "platform/Desktop.h"

class IDesktopBackend {
public:
    virtual ~IDesktopBackend() = default;
    // Stores the values and makes the desktop show them. A store that cannot be written raises
    // EInOutError; a desktop that cannot be reached is not an error.
    virtual void SetWallpaper(const platform::DesktopValues& values) = 0;
    // The same for a wallpaper file whose picture the caller holds in memory (and may still be
    // writing): a desktop that can take the picture from there does. A backend that only stores the
    // values waits for the file first.
    virtual void ShowWallpaper(const platform::DesktopValues& values,
                               const platform::DesktopPicture& picture) {
        if (picture.FileWritten) picture.FileWritten();
        SetWallpaper(values);
    }
};

IDesktopBackend& DesktopBackend();
// Tests: nullptr goes back to the real backend.
void SetDesktopBackend(IDesktopBackend* backend);
