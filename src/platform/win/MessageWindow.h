#pragma once
// A message-only window on the thread that makes it: the way a service receives messages (hotkey
// presses, notices from a worker thread or from another copy of the program) on its owner's thread,
// from whatever message loop that thread runs.

#include <windows.h>

#include <functional>

namespace platform::win {

class MessageWindow {
public:
    // Returns true when it handled the message (result then holds the answer); false passes it on to
    // the default handling.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    // className: registered on first use and kept for the life of the process, so that any number of
    // windows of one class can come and go. Handle() is null when the window could not be made.
    MessageWindow(const wchar_t* className, Handler handler);
    // Messages still queued for the window are dropped with it: the handler is never called again.
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler m_handler;
    HWND m_window = nullptr;
};

} // namespace platform::win
