// System-wide hotkeys on Windows: RegisterHotKey on a message-only window of the owner's thread, each
// combination under a global atom of its own name, which is also the id its presses carry.
#include "platform/HotKeys.h"

#include "platform/win/MessageWindow.h"
#include "platform/win/WinText.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr wchar_t kWindowClass[] = L"KelboWallpaperHotKeys";
constexpr wchar_t kProbeClass[] = L"KelboWallpaperHotKeyProbe";
constexpr unsigned kModifierMask = kHotKeyAlt | kHotKeyControl | kHotKeyShift | kHotKeyWin;

} // namespace

struct HotKeys::Impl {
    struct Registration {
        ATOM atom;
        uint16_t vk;
        unsigned modifiers;
    };

    std::vector<Registration> registrations;
    PressHandler onPress;
    win::MessageWindow window{kWindowClass, [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
                                  if (message == WM_HOTKEY) Press(wParam, lParam);
                                  // WM_HOTKEY goes on to the default handling as well.
                                  return false;
                              }};

    void Press(WPARAM wParam, LPARAM lParam) {
        const auto id = static_cast<uint16_t>(LOWORD(wParam));
        // Only the combinations held here: the system's own hotkey ids, or a message for a combination
        // given back meanwhile, are no press of ours.
        if (std::none_of(registrations.begin(), registrations.end(),
                         [id](const Registration& r) { return r.atom == id; }))
            return;
        // A copy: the handler may register or unregister hotkeys, or replace itself.
        const PressHandler handler = onPress;
        if (handler) handler(id, HIWORD(lParam), LOWORD(lParam));
    }

    // Gives one registration back; true when the system released it.
    bool Release(const Registration& r) {
        const bool released = UnregisterHotKey(window.Handle(), r.atom) != FALSE;
        GlobalDeleteAtom(r.atom);
        return released;
    }
};

HotKeys::HotKeys() : m_impl(std::make_unique<Impl>()) {}

HotKeys::~HotKeys() {
    // Last to first, as they were taken.
    while (!m_impl->registrations.empty()) {
        m_impl->Release(m_impl->registrations.back());
        m_impl->registrations.pop_back();
    }
}

uint16_t HotKeys::Register(uint16_t virtualKey, unsigned modifiers, const std::string& name) {
    Impl& d = *m_impl;
    if (!d.window.Handle()) return 0;
    modifiers &= kModifierMask;
    // Holding a combination twice would give one press two ids; the system refuses that from another
    // program, and it is refused here from this owner too.
    for (const Impl::Registration& r : d.registrations)
        if (r.vk == virtualKey && r.modifiers == modifiers) return 0;
    const ATOM atom = GlobalAddAtomW(win::Widen(name).c_str());
    if (!atom) return 0;
    // The same name twice would be the same atom, so the same id for two combinations.
    const bool taken = std::any_of(d.registrations.begin(), d.registrations.end(),
                                   [atom](const Impl::Registration& r) { return r.atom == atom; });
    if (taken || !RegisterHotKey(d.window.Handle(), atom, modifiers, virtualKey)) {
        GlobalDeleteAtom(atom);
        return 0;
    }
    d.registrations.push_back({atom, virtualKey, modifiers});
    return atom;
}

bool HotKeys::Unregister(uint16_t id) {
    Impl& d = *m_impl;
    auto it = std::find_if(d.registrations.begin(), d.registrations.end(),
                           [id](const Impl::Registration& r) { return r.atom == id; });
    if (it == d.registrations.end()) return false;
    const Impl::Registration registration = *it;
    d.registrations.erase(it);
    return d.Release(registration);
}

void HotKeys::SetPressHandler(PressHandler handler) {
    m_impl->onPress = std::move(handler);
}

bool IsHotKeyFree(uint16_t virtualKey, unsigned modifiers) {
    // A window of its own: a probe on the window that holds our hotkeys would disturb them.
    win::MessageWindow probe(kProbeClass, nullptr);
    if (!probe.Handle()) return false;
    const ATOM atom = GlobalAddAtomW(L"HotKeyManagerHotKeyTest");
    if (!atom) return false;
    const bool free = RegisterHotKey(probe.Handle(), atom, modifiers & kModifierMask, virtualKey) != FALSE;
    if (free) UnregisterHotKey(probe.Handle(), atom);
    GlobalDeleteAtom(atom);
    return free;
}

namespace {

// Keys that share their scan code with another key and are told apart by the extended-key bit: the
// navigation block (else named after the keypad key below it: Home would read "Num 7"), the
// keypad's divide and Num Lock (else "/" and "Pause"), and the Windows and menu keys.
bool IsExtendedKey(uint16_t vk) {
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE ||
           vk == VK_NUMLOCK || (vk >= VK_LWIN && vk <= VK_APPS);
}

std::string NameOfScanCode(UINT scanCode, uint16_t vk) {
    LONG lParam = static_cast<LONG>(scanCode << 16);
    if (IsExtendedKey(vk)) lParam |= 1 << 24;
    if (lParam == 0) return {};
    wchar_t name[256] = {};
    const int length = GetKeyNameTextW(lParam, name, 256);
    return length > 0 ? win::Narrow(std::wstring(name, static_cast<size_t>(length))) : std::string();
}

// The US English layout, loaded once; given back at exit when it was not one of the user's own.
class UsLayout {
public:
    UsLayout() {
        HKL list[100];
        const int count = GetKeyboardLayoutList(100, list);
        m_layout = LoadKeyboardLayoutW(L"00000409", KLF_NOTELLSHELL);
        m_loadedHere =
            m_layout && std::find(list, list + std::max(count, 0), m_layout) == list + std::max(count, 0);
    }
    ~UsLayout() {
        if (m_loadedHere) UnloadKeyboardLayout(m_layout);
    }
    HKL Handle() const { return m_layout; }

private:
    HKL m_layout = nullptr;
    bool m_loadedHere = false;
};

} // namespace

std::string KeyName(uint16_t virtualKey, bool localized) {
    if (localized) return NameOfScanCode(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC), virtualKey);
    static const UsLayout us;
    if (!us.Handle()) return NameOfScanCode(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC), virtualKey);
    const UINT scanCode = MapVirtualKeyExW(virtualKey, MAPVK_VK_TO_VSC, us.Handle());
    // The key-name text comes from the thread's active layout: US English for this one call.
    const HKL previous = GetKeyboardLayout(0);
    if (previous != us.Handle()) ActivateKeyboardLayout(us.Handle(), 0);
    std::string name = NameOfScanCode(scanCode, virtualKey);
    if (previous != us.Handle()) ActivateKeyboardLayout(previous, 0);
    return name;
}

} // namespace platform
