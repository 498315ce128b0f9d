/*
 * Pushes the X11 requests Qt has buffered out to the server; without an application or X11
 * connection it does nothing.
 */
#include "platform/WindowSystem.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace platform {

void SendWindowRequests() {
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) xcb_flush(x11->connection());
}

} // namespace platform
