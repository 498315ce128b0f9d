// The taskbar's height: the Windows taskbar is the top-level window of class "Shell_TrayWnd" with an
// empty title. The tests make their own window of that class where a test needs a taskbar.
#include "platform/Taskbar.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

class FakeTaskbar {
public:
    explicit FakeTaskbar(RECT rect) {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Shell_TrayWnd";
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    }
    ~FakeTaskbar() {
        DestroyWindow(m_window);
        UnregisterClassW(L"Shell_TrayWnd", GetModuleHandleW(nullptr));
    }
    HWND Window() const { return m_window; }

private:
    HWND m_window = nullptr;
};

RECT Screen() {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcMonitor;
}

TEST(TaskbarTest, NoTaskbarWindowStandsInAsThirtyPixels) {
    ASSERT_EQ(FindWindowW(L"Shell_TrayWnd", L""), nullptr) << "the test prefix runs no shell";
    EXPECT_FALSE(platform::TaskbarAutoHide());
    EXPECT_EQ(platform::TaskbarHeight(), 30);
}

// Only a taskbar at the bottom edge takes space there.
TEST(TaskbarTest, HeightOfATaskbarAtEachEdge) {
    const RECT s = Screen();
    const struct {
        const char* edge;
        RECT rect;
        int height;
    } cases[] = {
        {"bottom", {s.left, s.bottom - 40, s.right, s.bottom}, 40},
        {"left", {s.left, s.top, s.left + 60, s.bottom}, 0},
        {"right", {s.right - 60, s.top, s.right, s.bottom}, 0},
        {"top", {s.left, s.top, s.right, s.top + 40}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        FakeTaskbar taskbar(c.rect);
        ASSERT_NE(taskbar.Window(), nullptr);
        EXPECT_EQ(platform::TaskbarHeight(), c.height);
    }
    EXPECT_EQ(platform::TaskbarHeight(), 30) << "gone again";
}

} // namespace
