// The main of every test program: a QApplication (offscreen or on the X server the runner started),
// a private runtime folder, no message bus started for the tests, no pauses for show, then GoogleTest.
#include "platform/SessionBus.h"
#include "windows/previews/Splash.h"
#include "windows/previews/Transitions.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QFile::setPermissions(runtimeDir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    }
    // Keep the per-user settings of the tests away from the real ones.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    // Like the program: no message bus of its own for the display when the session has none.
    platform::UseSessionBusOnlyWhenPresent();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Start-up's splash and the windows' show transitions take no time unless a test asks for them.
    SetSplashDuration(0);
    SetTransitionDuration(0);
    return RUN_ALL_TESTS();
}
