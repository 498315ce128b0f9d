// The end-of-session window: acts on WM_ENDSESSION only when the session really ends, on the thread
// that made it.
#include "platform/EndSession.h"

#include <windows.h>

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

BOOL CALLBACK Collect(HWND window, LPARAM list) {
    // The system gives each thread with windows an input-method window of its own; it is not ours.
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) != L"IME" && std::wstring(name) != L"MSCTFIME UI")
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The top-level windows of this thread: only those receive the end-of-session messages.
std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

TEST(EndSessionTest, OnlyARealEndOfSessionRunsTheHandlerOnItsOwnThread) {
    int calls = 0;
    DWORD thread = 0;
    {
        platform::EndSessionWatcher watcher([&] {
            ++calls;
            thread = GetCurrentThreadId();
        });
        const std::vector<HWND> windows = ThreadWindows();
        ASSERT_EQ(windows.size(), 1u);
        const HWND window = windows.front();
        EXPECT_FALSE(IsWindowVisible(window));

        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE) << "never vetoes";
        // Another program cancelled the shutdown: the session goes on.
        SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        EXPECT_EQ(calls, 0);

        // Sent from another thread, as the system does; the handler runs when this thread takes
        // its messages.
        std::atomic<bool> delivered{false};
        std::thread sender([window, &delivered] {
            SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
            delivered = true;
        });
        const DWORD start = GetTickCount();
        while (!delivered && GetTickCount() - start < 10000) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        sender.join();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(thread, GetCurrentThreadId());

        SendMessageW(window, WM_ENDSESSION, TRUE, 0);
        EXPECT_EQ(calls, 1) << "the end is handled once";
    }
    EXPECT_TRUE(ThreadWindows().empty()) << "the window goes with the watcher";
}

} // namespace
