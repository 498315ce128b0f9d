#include "TestEnvironment.h"

#include "windows/previews/Transitions.h"

#include <QApplication>
#include <QFile>

PrivateUserFolders::PrivateUserFolders() {
    // Always a folder of its own, also in a desktop session that names one: the program's one-copy
    // guard is kept per runtime folder, so a test sharing the session's would take the copy the
    // developer runs, or another test program running beside it, for itself started twice.
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_configHome.path().toLocal8Bit());
}

void SetUpTestApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    SetTransitionDuration(0);
}
