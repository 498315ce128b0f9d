#include "TestEnvironment.h"

#include "windows/previews/Transitions.h"

#include <QApplication>
#include <QFile>

PrivateUserFolders::PrivateUserFolders() {
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(m_runtime.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
}

void SetUpTestApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    SetTransitionDuration(0);
}
