// The small windows of the program under a real window manager (openbox, which decides a window's
// title-bar buttons by its kind rather than by the buttons it asks for): the popup preview and the exit
// countdown carry a title but nothing to minimise or maximise them, and Esc still cancels the exit.
#include "HotkeysDesktop.h"
#include "ProgramFolder.h"
#include "ProgramProcess.h"
#include "Recorders.h"
#include "Waits.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "windows/previews/PopupExit.h"
#include "windows/previews/PopupPreview.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
// Xlib last: its macros (None, Bool, ...) clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A window's property as the names of the atoms or the numbers it holds.
QStringList AtomNames(unsigned long window, const char* property) {
    Display* display = XOpenDisplay(nullptr);
    QStringList names;
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, reinterpret_cast<::Atom*>(data)[i]);
            names << QString::fromLatin1(name);
            XFree(name);
        }
    if (data) XFree(data);
    XCloseDisplay(display);
    return names;
}

QList<long> Cardinals(unsigned long window, const char* property) {
    Display* display = XOpenDisplay(nullptr);
    QList<long> values;
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < count; ++i) values << reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);
    XCloseDisplay(display);
    return values;
}

// openbox on the test's display, for as long as the object lives.
class Openbox {
public:
    Openbox() {
        const QString program = QStandardPaths::findExecutable("openbox");
        if (program.isEmpty()) return;
        m_process.start(program, {"--sm-disable"});
        if (!m_process.waitForStarted(10000)) return;
        // The window manager announces itself on the root window.
        m_running = WaitUntil(
            [] {
                Display* display = XOpenDisplay(nullptr);
                const bool found =
                    !Cardinals(DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK").isEmpty();
                XCloseDisplay(display);
                return found;
            },
            15000);
    }
    ~Openbox() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool Running() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};

// The managed window's title bar and what the window manager lets the user do with it.
struct Managed {
    QStringList Actions;
    long TitleBar = 0;
};

Managed ManagedWindow(QWidget* window) {
    const unsigned long id = window->winId();
    Managed managed;
    EXPECT_TRUE(WaitUntil(
        [&] {
            managed.Actions = AtomNames(id, "_NET_WM_ALLOWED_ACTIONS");
            const QList<long> frame = Cardinals(id, "_NET_FRAME_EXTENTS");
            managed.TitleBar = frame.size() == 4 ? frame[2] : 0;
            return !managed.Actions.isEmpty() && managed.TitleBar > 0;
        },
        10000))
        << window->objectName().toStdString();
    return managed;
}

void ExpectATitleWithoutMinimiseOrMaximise(QWidget* window) {
    SCOPED_TRACE(window->objectName().toStdString());
    const Managed managed = ManagedWindow(window);
    EXPECT_GT(managed.TitleBar, 0);
    for (const char* action : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                               "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
        EXPECT_FALSE(managed.Actions.contains(action))
            << action << " in " << managed.Actions.join(' ').toStdString();
    EXPECT_TRUE(managed.Actions.contains("_NET_WM_ACTION_MOVE"));
}

} // namespace

TEST(WindowManager, PopupAndExitWindowsHaveATitleWithoutMinimiseOrMaximise) {
    Openbox openbox;
    ASSERT_TRUE(openbox.Running()) << "openbox is needed (scripts/setup installs it)";
    FixedClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    auto folder = std::make_unique<TestProgramFolder>();
    folder->OpenDataModule(true);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(folder->Path() + "green.png"));
    dataMod->tabFiles.Append();
    dataMod->tabFiles.SetField("folder", folder->Path());
    dataMod->tabFiles.SetField("filename", QStringLiteral("green.png"));
    dataMod->tabFiles.Post();

    AppConfig.PopupShowing = true;
    QPointer<TfrmPopupPreview> popup = new TfrmPopupPreview();
    popup->tmrClose->stop();
    popup->show();
    ExpectATitleWithoutMinimiseOrMaximise(popup);
    popup->close();

    QPointer<TfrmPopupExit> exit = new TfrmPopupExit();
    exit->tmrClose->stop(); // the test must not end the program
    exit->show();
    ExpectATitleWithoutMinimiseOrMaximise(exit);
    // Esc at the window with the focus cancels the exit.
    Xdotool({"windowactivate", "--sync", QString::number(exit->winId())});
    ASSERT_TRUE(WaitUntil([&] { return exit->isActiveWindow(); }, 10000));
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return exit.isNull() || !exit->isVisible();
    }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
