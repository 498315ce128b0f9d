// The main of every test program: a QApplication (offscreen or on the X server the runner started),
// a private runtime folder, no message bus started for the tests, no pauses for show, then GoogleTest.
#include "TestEnvironment.h"
#include "platform/SessionBus.h"
#include "windows/previews/Splash.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    PrivateUserFolders userFolders;
    // Like the program: no message bus of its own for the display when the session has none.
    platform::UseSessionBusOnlyWhenPresent();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    SetUpTestApplication();
    // Start-up's splash takes no time either unless a test asks for it.
    SetSplashDuration(0);
    return RUN_ALL_TESTS();
}
