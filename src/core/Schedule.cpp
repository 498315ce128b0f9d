#include "Schedule.h"

#include "ConfigStore.h"
#include "ErrorGuard.h"
#include "platform/SingleInstance.h"
#include "tConfig.h"
#include "uData.h"

#include <QCoreApplication>

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("frmMain"));
    setEnabled(false);
    move(-500, -500);

    // The one-instance guard acts while the form is built, before its creation handler: a copy that
    // finds another one running asks it to come forward and ends without doing anything else.
    abfOneInstance1 = std::make_unique<platform::SingleInstance>(AppConfig.AppTitle.toStdString());
    if (abfOneInstance1->AnotherInstanceRunning()) {
        m_secondInstance = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    Guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate() {
    AppConfig.LanguageIndex = 0;
    setWindowTitle(AppConfig.AppTitle);
    if (!dataMod || !dataMod->cnData.Connected()) return;
    dataMod->tabFiles.Open();
    LoadConfiguration();
    dataMod->tabFiles.Locate(QStringLiteral("id"), AppConfig.WallpaperLastId);
}
