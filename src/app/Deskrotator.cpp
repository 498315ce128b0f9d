// The program's entry: the settings record (already made when the program initialized), the data
// module and its database, the screen scale, the hidden main form, then the event loop.
#include "MessageBoxes.h"
#include "Messages.h"
#include "Schedule.h"
#include "Startup.h"
#include "platform/SessionBus.h"
#include "tConfig.h"
#include "uData.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>
#include <cstdio>

#include <X11/Xlib.h>

namespace {
// The program lives in the desktop's notification area: without a display there is nothing for it
// to do. Qt would end the process with an abort; a plain message says what is wrong.
bool DisplayAvailable() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "Kelbo Wallpaper Vozirid needs a desktop session: no display is set (DISPLAY).\n");
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr,
                     "Kelbo Wallpaper Vozirid needs a desktop session: the display %s cannot be opened.\n",
                     qgetenv("DISPLAY").constData());
        return false;
    }
    XCloseDisplay(display);
    return true;
}
} // namespace

int main(int argc, char* argv[]) {
    if (!DisplayAvailable()) return 1;
    platform::UseSessionBusOnlyWhenPresent();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(AppConfig.AppTitle);
    // Photos of 50 megapixels and more must load.
    QImageReader::setAllocationLimit(1024);
    InstallWidgetMessageBoxes();

    if (!OpenDataModule(QCoreApplication::applicationDirPath())) {
        // A quit asked before the event loop runs must wait for the loop, or it is lost.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt scales windows itself on high-density screens; the screen's own pixels per inch are what
    // the scale stands for.
    AppConfig.DpiScale =
        ComputeDpiScale(screen ? screen->logicalDotsPerInch() * screen->devicePixelRatio() : 96.0);

    frmMain = new TfrmMain();
    const int result = app.exec();

    delete frmMain;
    frmMain = nullptr;
    delete dataMod;
    dataMod = nullptr;
    ReleaseMessages();
    return result;
}
