// The program's entry: the settings record (already made when the program initialized), then, as the
// event loop's first work, the data module and its database, the screen scale and the hidden main form.
#include "core/ErrorGuard.h"
#include "core/Messages.h"
#include "core/Startup.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "platform/EndSession.h"
#include "platform/SessionBus.h"
#include "tray/Schedule.h"
#include "windows/help/HelpViewer.h"
#include "windows/support/FrameworkTranslations.h"
#include "windows/support/MessageBoxes.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include <xcb/xcb.h>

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
    // A bare connection is the cheapest proof that the display takes clients.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (!opened) {
        std::fprintf(stderr,
                     "Kelbo Wallpaper Vozirid needs a desktop session: the display %s cannot be opened.\n",
                     qgetenv("DISPLAY").constData());
        return false;
    }
    return true;
}

// The data module, the screen scale and the hidden main form, whose creation handler finishes the
// start-up.
void StartUp() {
    if (!OpenDataModule(QCoreApplication::applicationDirPath())) {
        // Start-up goes on to the main form's reduced creation; the program then ends.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt scales windows itself on high-density screens; the screen's own pixels per inch are what
    // the scale stands for.
    AppConfig.DpiScale =
        ComputeDpiScale(screen ? screen->logicalDotsPerInch() * screen->devicePixelRatio() : 96.0);

    frmMain = new TfrmMain();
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
    InstallHelpViewer();
    // The boxes' buttons and the choosers in the system's language, as the system's own boxes are.
    InstallFrameworkTranslations();

    // The end of the session (log-off, shutdown) ends the program whenever it comes: in the tray, in
    // any box, and during start-up, before the main form exists or while it is being made.
    bool sessionEnded = false;
    const platform::EndSessionWatcher endSession([&sessionEnded] {
        sessionEnded = true;
        Guarded([] {
            if (frmMain)
                frmMain->WMEndSession();
            else
                QCoreApplication::exit(0);
        });
    });
    // Start-up runs inside the event loop, so that ending the loop also ends the boxes start-up shows
    // (the start-up error, a setting that cannot be read); boxes of their own loops would otherwise
    // keep the program alive through the end of the session.
    QTimer::singleShot(0, &app, [&sessionEnded] {
        if (!sessionEnded) StartUp();
    });
    const int result = app.exec();

    delete frmMain;
    frmMain = nullptr;
    delete dataMod;
    dataMod = nullptr;
    ReleaseMessages();
    return result;
}
