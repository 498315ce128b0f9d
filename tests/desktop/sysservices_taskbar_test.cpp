// The taskbar's height on a real X server: the space panels reserve is published by the window
// manager as the root window's work area, which the test sets itself (Xvfb runs no window manager).
#include "core/services/Taskbar.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
// Xlib last: its macros (None, Bool, ...) clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class WorkArea {
public:
    WorkArea() : m_display(XOpenDisplay(nullptr)) {}
    ~WorkArea() {
        if (m_display) {
            XDeleteProperty(m_display, DefaultRootWindow(m_display), WorkAreaAtom());
            XCloseDisplay(m_display);
        }
    }
    bool Open() const { return m_display != nullptr; }

    // Publishes the free area and waits until the toolkit has taken it over.
    bool Set(const QRect& area) {
        const long value[4] = {area.x(), area.y(), area.width(), area.height()};
        XChangeProperty(m_display, DefaultRootWindow(m_display), WorkAreaAtom(), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(value), 4);
        XFlush(m_display);
        QElapsedTimer clock;
        clock.start();
        while (QGuiApplication::primaryScreen()->availableGeometry() != area && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return QGuiApplication::primaryScreen()->availableGeometry() == area;
    }

private:
    ::Atom WorkAreaAtom() const { return XInternAtom(m_display, "_NET_WORKAREA", False); }
    Display* m_display;
};

TEST(TaskbarDesktopTest, HeightIsTheSpaceReservedAtTheBottom) {
    WorkArea workArea;
    ASSERT_TRUE(workArea.Open());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1280, 800));
    const struct {
        const char* panel;
        QRect free;
        int height;
    } cases[] = {
        {"40 pixels at the bottom", {0, 0, 1280, 760}, 40},
        {"at the left edge", {60, 0, 1220, 800}, 0},
        {"at the top and 24 at the bottom", {0, 30, 1280, 746}, 24},
        {"none", {0, 0, 1280, 800}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        ASSERT_TRUE(workArea.Set(c.free));
        EXPECT_EQ(GetTaskbarHeight(), c.height);
    }
}

} // namespace
