/*
 * Attaches helper objects to a window, each a child of it with an event filter, so they live and
 * die with the window. TaskbarPlacement moves the window to the bottom right of the primary screen
 * whenever its frame size changes, and PanelKind marks the native window as a panel on every Show.
 * FreeWithOwner ties the window's deletion to the destruction of another object.
 */
#include "windows/previews/PopupPlacement.h"

#include "core/ScreenSize.h"
#include "core/services/Taskbar.h"
#include "platform/PanelWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Places the window and watches for the frame's size to change.
class TaskbarPlacement final : public QObject {
public:
    TaskbarPlacement(QWidget* window, int gap) : QObject(window), m_window(window), m_gap(gap) {
        window->installEventFilter(this);
        Place();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            // Because frame sizes are compared, moves, including Place's own, trigger nothing.
            if (m_window->frameGeometry().size() != m_placedFrame) Place();
            break;
        default:
            break;
        }
        // Returning false lets every event reach the window as usual.
        return false;
    }

private:
    void Place() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
        // Screen sizes are the screen's own pixels; windows are placed in the toolkit's units.
        const QSize physical = ScreenSize();
        const int screenWidth = static_cast<int>(std::lround(physical.width() / ratio));
        const int screenHeight = static_cast<int>(std::lround(physical.height() / ratio));
        const int taskbar = static_cast<int>(std::lround(GetTaskbarHeight() / ratio));
        m_placedFrame = m_window->frameGeometry().size();
        const int left = screenWidth - m_placedFrame.width() - m_gap;
        // Example: a 3840x2160 screen at ratio 2 becomes 1920x1080; with an 80-pixel taskbar (40
        // units), a 301x70 frame and a gap of 1, left is 1618 and top is 1080-70-41 = 969.
        const int top = screenHeight - m_placedFrame.height() - (taskbar + m_gap);
        m_window->move(origin + QPoint(std::max(0, left), std::max(0, top)));
    }

    QWidget* m_window;
    int m_gap;
    QSize m_placedFrame;
};

// Tells the window manager, each time just before the window is mapped, what kind of window it is.
class PanelKind final : public QObject {
public:
    explicit PanelKind(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && m_window->isWindow())
            platform::MarkAsPanelWindow(static_cast<std::uintptr_t>(m_window->winId()));
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

void ShowAsPanel(QWidget* window) {
    new PanelKind(window);
}

void KeepAboveTaskbar(QWidget* window, int gap) {
    new TaskbarPlacement(window, gap);
}

void FreeWithOwner(QWidget* window, QObject* owner) {
    if (!owner) return;
    QPointer<QWidget> guarded(window);
    // The window is the connection's context, so deleting the window first drops the connection,
    // and the QPointer yields null for a window that is already deleted.
    QObject::connect(owner, &QObject::destroyed, window, [guarded] { delete guarded.data(); });
}
