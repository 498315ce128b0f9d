// The main of every Windows test program. The tests run on a private window station that is not
// interactive: their windows need no display (under Wine none exists), they cannot disturb the
// user's desktop, and no shell (taskbar, app-bar service) runs there.
#include <windows.h>

#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    HWINSTA station = CreateWindowStationW(nullptr, 0, WINSTA_ALL_ACCESS, nullptr);
    if (!station || !SetProcessWindowStation(station)) {
        std::fprintf(stderr, "cannot make a private window station (error %lu)\n", GetLastError());
        return 1;
    }
    HDESK desktop = CreateDesktopW(L"KelboTests", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop || !SetThreadDesktop(desktop)) {
        std::fprintf(stderr, "cannot make a private desktop (error %lu)\n", GetLastError());
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
