#include "platform/EndSession.h"

#include <windows.h>

namespace platform {

namespace {
constexpr wchar_t kClassName[] = L"KelboWallpaperEndSession";
}

struct EndSessionWatcher::Impl {
    std::function<void()> onEnd;
    HWND window = nullptr;
    ATOM windowClass = 0;
    bool ended = false;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // wParam is FALSE when the shutdown was cancelled (another program refused it): the
            // session goes on, and so does the program. Once this returns with TRUE the process may be
            // ended at any moment, so the work is done here and now.
            if (wParam && impl && !impl->ended && impl->onEnd) {
                impl->ended = true;
                impl->onEnd();
            }
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }
};

EndSessionWatcher::EndSessionWatcher(std::function<void()> onEnd) : m_impl(std::make_unique<Impl>()) {
    m_impl->onEnd = std::move(onEnd);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Impl::WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    m_impl->windowClass = RegisterClassExW(&windowClass);
    // A hidden top-level window: the end-of-session messages go to top-level windows only, never to
    // message-only ones.
    m_impl->window = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                     nullptr, instance, nullptr);
    if (m_impl->window)
        SetWindowLongPtrW(m_impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_impl.get()));
}

EndSessionWatcher::~EndSessionWatcher() {
    if (m_impl->window) DestroyWindow(m_impl->window);
    if (m_impl->windowClass) UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
}

} // namespace platform
