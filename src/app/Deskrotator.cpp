// The program's entry: the settings record (already made when the program initialized), the data
// module and its database, the screen scale, the hidden main form, then the event loop.
#include "ErrorGuard.h"
#include "Messages.h"
#include "MessageBoxes.h"
#include "Paths.h"
#include "Schedule.h"
#include "Seams.h"
#include "tConfig.h"
#include "uData.h"

#include <QApplication>
#include <QImageReader>
#include <QScreen>
#include <cmath>

namespace {
const char kStartupError[] =
    "There is a problem with the data file, this may occur if the data file is corrupt or you are already "
    "running another instance of Kelbo Wallpaper Vozirid.";

void PostQuit() {
    // A quit asked before the event loop runs must wait for the loop, or it is lost.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(AppConfig.AppTitle);
    // Photos of 50 megapixels and more must load.
    QImageReader::setAllocationLimit(1024);
    InstallWidgetMessageBoxes();

    dataMod = new TdataMod();
    AppConfig.AppPath = IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
    dataMod->cnData.DatabaseFileName = AppConfig.AppPath + QStringLiteral("data.db");
    dataMod->cnData.Password = DatabasePassword();
    try {
        dataMod->cnData.Open();
    } catch (const std::exception&) {
        MessageBoxes().Show(QStringLiteral("XQB Startup Error"), QString::fromLatin1(kStartupError), MsgIcon::Error,
                            mbOK);
        PostQuit();
    }

    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    AppConfig.DpiScale = static_cast<float>(std::round(dpi / 96.0 * 100.0) / 100.0);

    frmMain = new TfrmMain();
    const int result = app.exec();

    delete frmMain;
    frmMain = nullptr;
    delete dataMod;
    dataMod = nullptr;
    ReleaseMessages();
    return result;
}
