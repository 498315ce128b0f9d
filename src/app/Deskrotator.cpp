// The program's entry: the settings record (already made when the program initialized), the data
// module and its database, the screen scale, the hidden main form, then the event loop.
#include "MessageBoxes.h"
#include "Messages.h"
#include "Schedule.h"
#include "Startup.h"
#include "tConfig.h"
#include "uData.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>

int main(int argc, char* argv[]) {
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
    AppConfig.DpiScale = ComputeDpiScale(screen ? screen->logicalDotsPerInch() : 96.0);

    frmMain = new TfrmMain();
    const int result = app.exec();

    delete frmMain;
    frmMain = nullptr;
    delete dataMod;
    dataMod = nullptr;
    ReleaseMessages();
    return result;
}
