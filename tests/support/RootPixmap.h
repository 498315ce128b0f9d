#pragma once
// The pixmap the X server's root window names as the wallpaper (_XROOTPMAP_ID); 0 when none is named.

#include <QImage>

unsigned long RootPixmap();
// The pixels of that pixmap as the server holds them (32-bit RGB), whatever covers the root window;
// a null image when none is named.
QImage RootPixmapPixels();
