#include "RootPixmap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

unsigned long RootPixmap() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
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
