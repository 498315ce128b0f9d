#pragma once
// What every program of the tests sets up around its QApplication, the test programs' main
// (TestMain.cpp) and the window pictures' alike.

#include <QTemporaryDir>

// Before the QApplication: a private runtime folder, whatever the session gives, and the per-user
// settings in a folder of their own, away from the real ones. Both folders live as long as this; the
// programs a test starts inherit them.
class PrivateUserFolders {
public:
    PrivateUserFolders();
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

private:
    QTemporaryDir m_runtime;
    QTemporaryDir m_configHome;
};

// After the QApplication: closing the last window does not end the program, and windows show
// without their transition.
void SetUpTestApplication();
