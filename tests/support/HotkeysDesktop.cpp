/*
 * Talks to the X server directly through Xlib, and runs xdotool for key presses. Grab installs
 * RecordError only around one grab and syncs, so the server's refusal lands in s_error, which is
 * shared by all calls. HotkeysSetLock reads the modifier state, presses the lock key only when the
 * state differs, then reads the state again to confirm the change.
 */
#include "HotkeysDesktop.h"

#include <QProcess>
#include <stdexcept>
// Xlib last: its macros (Bool, Status, ...) break Qt headers included after it.
#include <X11/Xlib.h>

namespace {
// Set by RecordError; Grab clears it before each grab, so it only reflects that grab.
int s_error = 0;
int RecordError(Display*, XErrorEvent* error) {
    s_error = error->error_code;
    // Returning normally keeps Xlib's default handler, which ends the process, out of the way.
    return 0;
}
} // namespace

HotkeysOtherClient::HotkeysOtherClient() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) throw std::runtime_error("no X display for the second client");
}

HotkeysOtherClient::~HotkeysOtherClient() {
    XCloseDisplay(m_display);
}

bool HotkeysOtherClient::Grab(const char* keysym, unsigned mask) {
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
    s_error = 0;
    XErrorHandler previous = XSetErrorHandler(&RecordError);
    XGrabKey(m_display, code, mask, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync);
    // XGrabKey is asynchronous, so XSync waits for the server's reply; this lets any error reach
    // RecordError before the previous handler is put back.
    XSync(m_display, False);
    XSetErrorHandler(previous);
    return s_error == 0;
}

int HotkeysKeycodeOf(const char* keysym) {
    Display* display = XOpenDisplay(nullptr);
    // Opens its own short-lived connection, so it does not need a HotkeysOtherClient.
    const int code = XKeysymToKeycode(display, XStringToKeysym(keysym));
    XCloseDisplay(display);
    return code;
}

bool HotkeysRun(const std::string& program, const std::initializer_list<std::string>& arguments) {
    QStringList args;
    for (const std::string& a : arguments) args << QString::fromStdString(a);
    return QProcess::execute(QString::fromStdString(program), args) == 0;
}

void HotkeysPress(const std::string& combination) {
    if (!HotkeysRun("xdotool", {"key", combination})) throw std::runtime_error("xdotool failed");
}

unsigned HotkeysModifierState() {
    Display* display = XOpenDisplay(nullptr);
    Window rootReturn, childReturn;
    int rootX, rootY, winX, winY;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &rootReturn, &childReturn, &rootX, &rootY, &winX,
                  &winY, &mask);
    XCloseDisplay(display);
    return mask;
}

void HotkeysSetLock(const char* key, unsigned mask, bool on) {
    // A key is pressed only when the bit disagrees with on. For example, with kXNumLock wanted on
    // and 0x10 already set in the state, nothing is pressed.
    if (((HotkeysModifierState() & mask) != 0) != on) HotkeysPress(key);
    if (((HotkeysModifierState() & mask) != 0) != on) throw std::runtime_error("lock key did not toggle");
}
