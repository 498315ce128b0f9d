#include "platform/PanelWindow.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

void MarkAsPanelWindow(std::uintptr_t windowId) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || windowId == 0) return;
    // Read when the window is mapped: the toolbar kind first, the ordinary kind for window managers
    // that do not know it.
    const Atom kinds[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR", False),
                          XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False)};
    XChangeProperty(display, static_cast<Window>(windowId),
                    XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kinds), 2);
    XFlush(display);
}

} // namespace platform
