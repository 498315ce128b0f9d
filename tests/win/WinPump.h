#pragma once
// Runs the calling thread's message loop in the tests, as the program's event loop would.
#include <windows.h>

#include <functional>

namespace wintest {

// Dispatches this thread's messages until done() holds or timeoutMs has passed; done()'s last answer.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done && done()) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20,
                                  QS_ALLINPUT);
    }
}

// Dispatches this thread's messages for ms milliseconds.
inline void PumpFor(DWORD ms) {
    PumpUntil(nullptr, ms);
}

} // namespace wintest
