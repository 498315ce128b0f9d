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
};

IDesktopBackend& DesktopBackend();
// Tests: nullptr goes back to the real backend.
void SetDesktopBackend(IDesktopBackend* backend);
