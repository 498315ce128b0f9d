#pragma once
// The root window's wallpaper, as the X server holds it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// The pixmap _XROOTPMAP_ID names; 0 when none is named.
inline unsigned long RootPixmap() {
    Display* display = XOpenDisplay(nullptr);
    const Atom property = XInternAtom(display, "_XROOTPMAP_ID", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    unsigned long pixmap = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_PIXMAP, &type,
                           &format, &count, &remaining, &data) == Success &&
        data && count == 1)
        pixmap = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    XCloseDisplay(display);
    return pixmap;
}
