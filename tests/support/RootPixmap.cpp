/*
 * Reads the wallpaper pixmap id that the root window names under _XROOTPMAP_ID, then copies that
 * pixmap's pixels into a QImage. Each function opens its own display connection and closes it
 * before returning, so RootPixmapPixels opens a second connection after RootPixmap has closed its
 * own.
 */
#include "RootPixmap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

unsigned long RootPixmap() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const Atom property = XInternAtom(display, "_XROOTPMAP_ID", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    unsigned long pixmap = 0;
    // Asks for one item of type PIXMAP. A missing property, another type or zero items leave
    // pixmap at 0. Xlib hands format-32 data back as longs, so the item is read as an unsigned
    // long.
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_PIXMAP, &type,
                           &format, &count, &remaining, &data) == Success &&
        data && count == 1)
        pixmap = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    XCloseDisplay(display);
    return pixmap;
}

QImage RootPixmapPixels() {
    const unsigned long pixmap = RootPixmap();
    if (!pixmap) return QImage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return QImage();
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    QImage pixels;
    if (XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth)) {
        if (XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap)) {
            pixels = QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
            for (int row = 0; row < pixels.height(); ++row) {
                auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(row));
                for (int column = 0; column < pixels.width(); ++column)
                    out[column] = 0xFF000000u | (XGetPixel(image, column, row) & 0xFFFFFFu);
            }
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixels;
}
