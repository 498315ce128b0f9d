// One copy per user and session on Windows: a named mutex in the session's namespace says a copy
// runs; that copy's message-only window, of a class named like the mutex, takes the later copies'
// requests to come forward.
#include "platform/SingleInstance.h"

#include "platform/win/MessageWindow.h"

#include <sddl.h>

#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// The user's SID as text ("S-1-5-21-..."); empty when it cannot be read.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::wstring text;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t* sid = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
            text = sid;
            LocalFree(sid);
        }
    }
    CloseHandle(token);
    return text;
}

// The name and the user hashed into a text that is valid in any object or class name, whatever
// characters the program's title holds (a "\" would make a mutex name a path).
std::wstring Fingerprint(const std::string& name) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    auto add = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const unsigned char*>(data)[i];
            hash *= 1099511628211ull;
        }
    };
    add(name.data(), name.size());
    add("", 1);
    const std::wstring sid = UserSid();
    add(sid.data(), sid.size() * sizeof(wchar_t));
    wchar_t text[17];
    std::swprintf(text, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return text;
}

UINT ComeForwardMessage() {
    static const UINT message = RegisterWindowMessageW(L"KelboWallpaperComeForward");
    return message;
}

} // namespace

struct SingleInstance::Impl {
    bool another = false;
    HANDLE mutex = nullptr;
    std::unique_ptr<win::MessageWindow> window;
    std::function<void()> onActivate;

    ~Impl() {
        window.reset();
        if (mutex) CloseHandle(mutex);
    }
};

SingleInstance::SingleInstance(const std::string& name) : m_impl(std::make_unique<Impl>()) {
    const std::wstring fingerprint = Fingerprint(name);
    const std::wstring className = L"KelboWallpaperInstance-" + fingerprint;
    Impl* impl = m_impl.get();
    // The window comes before the mutex: a later copy that finds the mutex then finds the window too.
    impl->window = std::make_unique<win::MessageWindow>(
        className.c_str(), [impl](UINT message, WPARAM, LPARAM, LRESULT& result) {
            if (message != ComeForwardMessage()) return false;
            // A copy: the handler may replace itself.
            const std::function<void()> handler = impl->onActivate;
            if (handler) handler();
            result = 0;
            return true;
        });

    // "Local\": one copy per session; the user is in the fingerprint.
    const std::wstring mutexName = L"Local\\KelboWallpaper-" + fingerprint;
    impl->mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    const DWORD error = GetLastError();
    // A mutex of that name that this user may not open is held all the same.
    impl->another =
        (impl->mutex && error == ERROR_ALREADY_EXISTS) || (!impl->mutex && error == ERROR_ACCESS_DENIED);
    if (!impl->another) return;

    // This copy ends: it holds nothing, and asks the first copy to come forward.
    impl->window.reset();
    if (impl->mutex) CloseHandle(impl->mutex);
    impl->mutex = nullptr;
    const HWND first = FindWindowExW(HWND_MESSAGE, nullptr, className.c_str(), nullptr);
    if (!first) return;
    // The copy the user just started may bring a window to the front; the first copy may do so only
    // when given that right.
    DWORD firstProcess = 0;
    GetWindowThreadProcessId(first, &firstProcess);
    if (firstProcess) AllowSetForegroundWindow(firstProcess);
    PostMessageW(first, ComeForwardMessage(), 0, 0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AnotherInstanceRunning() const {
    return m_impl->another;
}

void SingleInstance::SetActivateHandler(std::function<void()> handler) {
    m_impl->onActivate = std::move(handler);
}

} // namespace platform
