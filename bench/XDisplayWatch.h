#pragma once
// What the benchmarks that watch an X display share: a connection of their own that waits for the
// display's events. Include it after the Qt headers (Xlib's macros clash with Qt's names).

#include <QElapsedTimer>

#include <X11/Xlib.h>
#include <sys/select.h>

// A connection to the display whose root window reports the events of rootEvents.
class XDisplayWatch {
public:
    explicit XDisplayWatch(long rootEvents) : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) return;
        m_root = DefaultRootWindow(m_display);
        XSelectInput(m_display, m_root, rootEvents);
        XSync(m_display, False);
    }
    ~XDisplayWatch() {
        if (m_display) XCloseDisplay(m_display);
    }
    XDisplayWatch(const XDisplayWatch&) = delete;
    XDisplayWatch& operator=(const XDisplayWatch&) = delete;

    Display* display() const { return m_display; }

    // Forgets the events so far.
    void Drain() {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // Waits until accept(event) is true for an event; false after timeoutMs.
    template <typename Accept> bool WaitFor(int timeoutMs, Accept accept) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (accept(event)) return true;
            }
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0) return false;
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(m_display), &fds);
            timeval wait{static_cast<time_t>(left / 1000), static_cast<suseconds_t>((left % 1000) * 1000)};
            select(ConnectionNumber(m_display) + 1, &fds, nullptr, nullptr, &wait);
        }
    }

protected:
    Display* m_display = nullptr;
    Window m_root = None;
};
