#include "windows/previews/Splash.h"

#include "windows/support/WindowSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace {
int splashDuration = 3000;
// The longest wait for the window system to put the splash on the screen.
constexpr int kExposeWaitMs = 1000;
} // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent) {
    // The picture lives in the windows library's resources, which the linker keeps only when named.
    static const bool resources = [] {
        Q_INIT_RESOURCE(windows);
        return true;
    }();
    (void)resources;
    // No localizer: the splash has no text.
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Splash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFixedSize(400, 300);

    imgSplash = NewControl<QLabel>(this, "imgSplash", rect());
    imgSplash->setScaledContents(true);
    imgSplash->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.jpg")));

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
}

void TfrmSplash::ShowAndPaint() {
    show();
    // The window system maps and exposes the window through events; until then nothing reaches the
    // screen. Only those events are wanted here: input and timers wait for the program to be ready.
    constexpr auto kWindowEventsOnly = QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeWaitMs)
        QCoreApplication::processEvents(kWindowEventsOnly, 10);
    repaint();
    QCoreApplication::processEvents(kWindowEventsOnly);
}

int SplashDuration() {
    return splashDuration;
}

void SetSplashDuration(int milliseconds) {
    splashDuration = std::max(0, milliseconds);
}

void ShowSplashScreen() {
    // Freed directly at the end: no close event runs.
    std::unique_ptr<TfrmSplash> splash(new TfrmSplash());
    splash->ShowAndPaint();
    QThread::msleep(static_cast<unsigned long>(SplashDuration()));
}
