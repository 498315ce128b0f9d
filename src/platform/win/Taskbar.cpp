#include "platform/Taskbar.h"

#include <windows.h>
// after windows.h, which it builds on
#include <shellapi.h>

namespace platform {

namespace {
constexpr int kNoTaskbarHeight = 30;
}

bool TaskbarAutoHide() {
    APPBARDATA data = {};
    data.cbSize = sizeof(data);
    const UINT_PTR state = SHAppBarMessage(ABM_GETSTATE, &data);
    return (state & ABS_AUTOHIDE) != 0;
}

int TaskbarHeight() {
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", L"");
    if (TaskbarAutoHide()) return 0;
    RECT rect;
    if (!taskbar || !GetWindowRect(taskbar, &rect)) return kNoTaskbarHeight;
    // Only a taskbar docked at the bottom takes space there; one at the left or right edge spans the
    // whole height of its screen and one at the top leaves the bottom free.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(taskbar, MONITOR_DEFAULTTOPRIMARY), &monitor) &&
        rect.top <= monitor.rcMonitor.top)
        return 0;
    return rect.bottom - rect.top;
}

} // namespace platform
