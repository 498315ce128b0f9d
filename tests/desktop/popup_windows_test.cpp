// The preview windows on a real X server: the popup preview announcing a scheduled change without
// taking the keyboard from the program in use, the desktop then showing the picture picked in it; the
// full-screen preview's keypad with Num Lock on and off; and the exit window ending the real program.
#include "DesktopPictures.h"
#include "HotkeysDesktop.h"
#include "ProgramProcess.h"
#include "Recorders.h"
#include "StartedMainForm.h"
#include "Waits.h"
#include "core/data/ConfigStore.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "tray/Schedule.h"
#include "windows/previews/PopupPreview.h"
#include "windows/previews/Preview.h"
#include "windows/support/PictureBox.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
// Xlib last: its macros (None, Bool, ...) clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

const QList<QPair<QString, QColor>> kRedGreenAndBlue{
    {"red.png", Qt::red}, {"green.png", Qt::green}, {"blue.png", Qt::blue}};

// A click of the real mouse on a control.
void ClickOn(QWidget* control) {
    const QPoint at = control->mapToGlobal(control->rect().center());
    Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    Xdotool({"click", "1"});
}

// The space panels keep free, as a window manager publishes it.
class WorkArea {
public:
    WorkArea() : m_display(XOpenDisplay(nullptr)) {}
    ~WorkArea() {
        XDeleteProperty(m_display, DefaultRootWindow(m_display), WorkAreaAtom());
        XCloseDisplay(m_display);
    }
    bool Set(const QRect& area) {
        const long value[4] = {area.x(), area.y(), area.width(), area.height()};
        XChangeProperty(m_display, DefaultRootWindow(m_display), WorkAreaAtom(), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(value), 4);
        XFlush(m_display);
        return WaitUntil([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; });
    }

private:
    ::Atom WorkAreaAtom() const { return XInternAtom(m_display, "_NET_WORKAREA", False); }
    Display* m_display;
};

// The user time a window was mapped with, which window managers read to decide whether the new window
// takes the focus (0: it must not); -1 when the window has none.
long UserTimeOf(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    auto cardinal = [&](unsigned long of, const char* name, long& value) {
        ::Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found =
            XGetWindowProperty(display, of, XInternAtom(display, name, False), 0, 1, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data && count == 1;
        if (found) value = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
        return found;
    };
    long timeWindow = 0, time = -1;
    // The time may live on a window of its own.
    if (!cardinal(window, "_NET_WM_USER_TIME_WINDOW", timeWindow)) timeWindow = static_cast<long>(window);
    if (!cardinal(static_cast<unsigned long>(timeWindow), "_NET_WM_USER_TIME", time)) time = -1;
    XCloseDisplay(display);
    return time;
}

TEST(PopupWindows, APopupAnnouncesTheChangeAndTheDesktopShowsThePicturePickedInIt) {
    FixedClock clock(QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    DatabaseRecipe recipe;
    recipe.Change(Setting::SchedActive, "T");
    recipe.Change(Setting::SchedType, "0");
    recipe.Change(Setting::SchedHours, "0");
    recipe.Change(Setting::SchedMinutes, "1");
    recipe.Change(Setting::AppShowPopup, "T");
    recipe.Change(Setting::AppShowPopupTime, "20");
    auto folder = FolderWithPictures(recipe, kRedGreenAndBlue);
    RecordingBalloons balloons;
    WorkArea workArea;
    ASSERT_TRUE(workArea.Set(QRect(0, 0, 1280, 760))); // a 40-pixel panel at the bottom

    // The user is typing in another program.
    QWidget other;
    auto* editor = new QLineEdit(&other);
    (new QVBoxLayout(&other))->addWidget(editor);
    other.setWindowTitle("Another program");
    other.resize(400, 80);
    other.move(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const QString otherId = QString::number(other.winId());
    Xdotool({"windowfocus", "--sync", otherId});
    Xdotool({"type", "ab"});

    StartedMainForm form;
    ASSERT_TRUE(form.objAlarm->isActive());
    auto popup = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfrmPopupPreview*>(w); p && p->isVisible()) return p;
        return static_cast<TfrmPopupPreview*>(nullptr);
    };
    // A tick of the alarm 40 seconds ahead (the form's own handler runs before the spy hears it).
    QSignalSpy ticks(form.objAlarm, &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(10000));
    EXPECT_EQ(popup(), nullptr);     // not 40 seconds ahead
    clock.At = clock.At.addSecs(40); // 20 seconds ahead
    QElapsedTimer shownWithin;
    shownWithin.start();
    ASSERT_TRUE(WaitUntil([&] { return popup() != nullptr; }, 3000));
    EXPECT_LE(shownWithin.elapsed(), 2000); // at the alarm's next tick (1 s), with room for a busy machine
    TfrmPopupPreview* shown = popup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_EQ(shown->lblFilename->text(), "green.png");
    const QRect frame = shown->frameGeometry();
    EXPECT_EQ(frame.right(), 1280 - 5 - 1);
    EXPECT_EQ(frame.bottom(), 760 - 5 - 1);

    // The keyboard stayed with the other program, and no window manager gives it to the popup.
    EXPECT_EQ(UserTimeOf(shown->winId()), 0);
    QTest::qWait(300); // a hold: the focus stays where it was
    EXPECT_EQ(Xdotool({"getwindowfocus"}), otherId);
    Xdotool({"type", "cd"});
    EXPECT_TRUE(WaitUntil([&] { return editor->text() == "abcd"; }, 2000)) << editor->text().toStdString();

    ClickOn(shown->cmdNext);
    ASSERT_TRUE(WaitUntil([&] { return shown->lblFilename->text() == "blue.png"; }, 2000));
    ClickOn(shown->cmdProceed);
    ASSERT_TRUE(WaitUntil([&] { return popup() == nullptr; }, 2000));
    EXPECT_EQ(AppConfig.PendingWallpaperId, 3);
    EXPECT_NE(DesktopColor(), QColor(Qt::blue));

    clock.At = clock.At.addSecs(21); // the change is due
    EXPECT_EQ(DesktopColorBecomes(Qt::blue, 4000), QColor(Qt::blue));
    EXPECT_EQ(GetConfigValue(Setting::WallpaperLastId), "3");
    EXPECT_TRUE(balloons.Balloons.isEmpty());
}

TEST(PopupWindows, ThePreviewsKeypadMovesThePanelOnlyWithNumLock) {
    auto folder = FolderWithPictures({}, kRedGreenAndBlue);
    AppConfig.SelectedPath = folder->Path() + "red.png";
    QPointer<TfrmPreview> preview = new TfrmPreview();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    EXPECT_EQ(preview->geometry(), QRect(0, 0, 1280, 800));
    Xdotool({"windowfocus", "--sync", QString::number(preview->winId())});
    auto press = [](const char* keysym) {
        Xdotool({"key", QString::number(HotkeysKeycodeOf(keysym))}); // the key itself, whatever it types now
    };
    auto panelGoesTo = [&](QPoint place) {
        return WaitUntil([&] { return preview->pnlControls->pos() == place; }, 3000);
    };

    HotkeysSetLock("Num_Lock", kXNumLock, true);
    press("KP_7");
    EXPECT_TRUE(panelGoesTo(QPoint(0, 0)));
    press("KP_3");
    EXPECT_TRUE(panelGoesTo(QPoint(1280 - 330, 800 - 75)));
    press("KP_8");
    EXPECT_TRUE(panelGoesTo(QPoint(640 - 165, 0)));

    HotkeysSetLock("Num_Lock", kXNumLock, false);
    EXPECT_EQ(preview->lblImageFile->text(), "red.png");
    press("KP_1");
    press("KP_9");
    press("KP_6"); // the keypad's right arrow now
    // Keys arrive in order: once the arrow has acted, the two before it have been handled.
    EXPECT_TRUE(WaitUntil([&] { return preview->lblImageFile->text() == "green.png"; }, 3000));
    EXPECT_EQ(preview->pnlControls->pos(), QPoint(640 - 165, 0));
    EXPECT_EQ(preview->imgPreview->Picture().pixelColor(640, 400), QColor(Qt::green));
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil([&] { return !preview || !preview->isVisible(); }, 2000));
}

TEST(PopupWindows, TheExitWindowEndsTheRealProgramAfterElevenSeconds) {
    DatabaseRecipe recipe;
    recipe.Change(Setting::AppExitAfterChange, "T");
    recipe.Change(Setting::AppChangeAtStart, "T");
    recipe.Change(Setting::AppExitPopupConfirm, "T");
    TestProgramFolder folder(recipe);
    InstallProgramInto(folder.Path());
    QProcess program;
    StartProgram(program, folder.Path());
    // The visible window of that title (the hidden main form bears it too).
    QString window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = Xdotool({"search", "--onlyvisible", "--name", "^Kelbo Wallpaper Vozirid$"}, 3000);
            return !window.isEmpty();
        },
        10000))
        << "no exit window";
    QElapsedTimer counting;
    counting.start();
    const QString geometry = Xdotool({"getwindowgeometry", window});
    EXPECT_TRUE(geometry.contains("Geometry: 301x40")) << geometry.toStdString();
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_GE(counting.elapsed(), 9500);
    EXPECT_LE(counting.elapsed(), 13000);
}

} // namespace
