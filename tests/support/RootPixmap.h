#pragma once
// The pixmap the X server's root window names as the wallpaper (_XROOTPMAP_ID); 0 when none is named.

unsigned long RootPixmap();
