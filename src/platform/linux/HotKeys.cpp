// System-wide hotkeys on X11: passive key grabs on the root window.
//
// The grabs live on a connection of their own, never on Qt's: Qt may run without one (offscreen),
// and a private connection means our grabs and error handling cannot disturb Qt's. The connection
// is watched with a socket notifier, so presses arrive on the GUI thread. Under Wayland the grabs
// go to XWayland and see only the keys typed into X programs.

#include "platform/HotKeys.h"

#include <QObject>
#include <QSocketNotifier>
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

struct VirtualKey {
    uint8_t vk;
    KeySym sym;
    // Null: named after the character the key types (letters, digits, punctuation).
    const char* name;
};

// Virtual-key codes by the key symbol they stand for. Letters, digits and punctuation are found by
// symbol, so a hotkey follows the user's keyboard layout as the Windows codes do.
const std::vector<VirtualKey>& VirtualKeyList() {
    static const std::vector<VirtualKey> list = [] {
        std::vector<VirtualKey> l = {
            {0x08, XK_BackSpace, "Backspace"},
            {0x09, XK_Tab, "Tab"},
            {0x0D, XK_Return, "Enter"},
            {0x10, XK_Shift_L, "Shift"},
            {0x11, XK_Control_L, "Ctrl"},
            {0x12, XK_Alt_L, "Alt"},
            {0x13, XK_Pause, "Pause"},
            {0x14, XK_Caps_Lock, "Caps Lock"},
            {0x1B, XK_Escape, "Esc"},
            {0x20, XK_space, "Space"},
            {0x21, XK_Prior, "Page Up"},
            {0x22, XK_Next, "Page Down"},
            {0x23, XK_End, "End"},
            {0x24, XK_Home, "Home"},
            {0x25, XK_Left, "Left"},
            {0x26, XK_Up, "Up"},
            {0x27, XK_Right, "Right"},
            {0x28, XK_Down, "Down"},
            {0x29, XK_Select, "Select"},
            {0x2A, XK_Print, "Print"},
            {0x2B, XK_Execute, "Execute"},
            {0x2C, XK_Print, "Prnt Scrn"},
            {0x2D, XK_Insert, "Insert"},
            {0x2E, XK_Delete, "Delete"},
            {0x2F, XK_Help, "Help"},
            {0x5B, XK_Super_L, "Left Windows"},
            {0x5C, XK_Super_R, "Right Windows"},
            {0x5D, XK_Menu, "Application"},
            {0x5F, XF86XK_Sleep, "Sleep"},
            {0x6A, XK_KP_Multiply, "Num *"},
            {0x6B, XK_KP_Add, "Num +"},
            {0x6C, XK_KP_Separator, "Separator"},
            {0x6D, XK_KP_Subtract, "Num -"},
            {0x6E, XK_KP_Decimal, "Num Del"},
            {0x6F, XK_KP_Divide, "Num /"},
            {0x90, XK_Num_Lock, "Num Lock"},
            {0x91, XK_Scroll_Lock, "Scroll Lock"},
            // Browser, media and launch keys have no key-name text of their own.
            {0xA6, XF86XK_Back, ""},
            {0xA7, XF86XK_Forward, ""},
            {0xA8, XF86XK_Refresh, ""},
            {0xA9, XF86XK_Stop, ""},
            {0xAA, XF86XK_Search, ""},
            {0xAB, XF86XK_Favorites, ""},
            {0xAC, XF86XK_HomePage, ""},
            {0xAD, XF86XK_AudioMute, ""},
            {0xAE, XF86XK_AudioLowerVolume, ""},
            {0xAF, XF86XK_AudioRaiseVolume, ""},
            {0xB0, XF86XK_AudioNext, ""},
            {0xB1, XF86XK_AudioPrev, ""},
            {0xB2, XF86XK_AudioStop, ""},
            {0xB3, XF86XK_AudioPlay, ""},
            {0xB4, XF86XK_Mail, ""},
            {0xB5, XF86XK_AudioMedia, ""},
            {0xB6, XF86XK_MyComputer, ""},
            {0xB7, XF86XK_Calculator, ""},
            // Punctuation at its US-keyboard place.
            {0xBA, XK_semicolon, nullptr},
            {0xBB, XK_equal, nullptr},
            {0xBC, XK_comma, nullptr},
            {0xBD, XK_minus, nullptr},
            {0xBE, XK_period, nullptr},
            {0xBF, XK_slash, nullptr},
            {0xC0, XK_grave, nullptr},
            {0xDB, XK_bracketleft, nullptr},
            {0xDC, XK_backslash, nullptr},
            {0xDD, XK_bracketright, nullptr},
            {0xDE, XK_apostrophe, nullptr},
            {0xE2, XK_less, nullptr},
        };
        for (int i = 0; i < 10; ++i) {
            l.push_back({static_cast<uint8_t>('0' + i), static_cast<KeySym>(XK_0 + i), nullptr});
            // The keypad digit and its navigation meaning share one key, so NumLock does not matter.
            static const char* const numNames[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                                   "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
            l.push_back({static_cast<uint8_t>(0x60 + i), static_cast<KeySym>(XK_KP_0 + i), numNames[i]});
        }
        for (int i = 0; i < 26; ++i)
            l.push_back({static_cast<uint8_t>('A' + i), static_cast<KeySym>(XK_a + i), nullptr});
        static const char* const fNames[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                             "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                             "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
        for (int i = 0; i < 24; ++i)
            l.push_back({static_cast<uint8_t>(0x70 + i), static_cast<KeySym>(XK_F1 + i), fNames[i]});
        return l;
    }();
    return list;
}

const VirtualKey* FindVirtualKey(uint16_t vk) {
    static const std::array<const VirtualKey*, 256> table = [] {
        std::array<const VirtualKey*, 256> t{};
        for (const VirtualKey& key : VirtualKeyList()) t[key.vk] = &key;
        return t;
    }();
    return vk < table.size() ? table[vk] : nullptr;
}

// Collects the errors the server reports for one connection while it lives. Xlib reports errors
// asynchronously through one process-wide handler, so a batch of requests is followed by XSync
// before the trap is read.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : m_display(display), m_outer(s_current) {
        s_current = this;
        m_previous = XSetErrorHandler(&ErrorTrap::Handler);
    }
    ~ErrorTrap() {
        XSetErrorHandler(m_previous);
        s_current = m_outer;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request sent so far; the first error code, or 0.
    int Sync() {
        XSync(m_display, False);
        return m_error;
    }

private:
    static int Handler(Display* display, XErrorEvent* error) {
        for (ErrorTrap* trap = s_current; trap; trap = trap->m_outer) {
            if (trap->m_display == display) {
                if (!trap->m_error) trap->m_error = error->error_code;
                return 0;
            }
        }
        // Not ours: whoever handled errors before the outermost trap gets it.
        ErrorTrap* outermost = s_current;
        while (outermost && outermost->m_outer) outermost = outermost->m_outer;
        return outermost && outermost->m_previous ? outermost->m_previous(display, error) : 0;
    }

    static inline ErrorTrap* s_current = nullptr;
    Display* m_display;
    ErrorTrap* m_outer;
    XErrorHandler m_previous = nullptr;
    int m_error = 0;
};

// The modifier masks of a keyboard mapping. Alt and the Windows key, NumLock and ScrollLock sit on
// whichever ModN the mapping puts them; 0 when the keyboard has none.
struct ModifierMasks {
    unsigned alt = 0;
    unsigned win = 0;
    unsigned numLock = 0;
    unsigned scrollLock = 0;

    unsigned LockMasks() const { return LockMask | numLock | scrollLock; }
};

unsigned MaskOfKey(Display* display, const XModifierKeymap* map, KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    if (!code) return 0;
    for (int mod = 0; mod < 8; ++mod)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[mod * map->max_keypermod + k] == code) return 1u << mod;
    return 0;
}

ModifierMasks ReadModifierMasks(Display* display) {
    ModifierMasks masks;
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return masks;
    masks.alt = MaskOfKey(display, map, XK_Alt_L);
    if (!masks.alt) masks.alt = MaskOfKey(display, map, XK_Meta_L);
    masks.win = MaskOfKey(display, map, XK_Super_L);
    if (!masks.win) masks.win = MaskOfKey(display, map, XK_Hyper_L);
    masks.numLock = MaskOfKey(display, map, XK_Num_Lock);
    masks.scrollLock = MaskOfKey(display, map, XK_Scroll_Lock);
    XFreeModifiermap(map);
    return masks;
}

// A combination as the X server sees it; keycode 0 when the keyboard cannot produce it.
struct XCombination {
    KeyCode keycode = 0;
    unsigned mask = 0;
};

XCombination ToXCombination(Display* display, const ModifierMasks& masks, uint16_t vk, unsigned modifiers) {
    const VirtualKey* key = FindVirtualKey(vk);
    if (!key) return {};
    XCombination combo;
    combo.keycode = XKeysymToKeycode(display, key->sym);
    if (modifiers & kHotKeyShift) combo.mask |= ShiftMask;
    if (modifiers & kHotKeyControl) combo.mask |= ControlMask;
    if (modifiers & kHotKeyAlt) {
        if (!masks.alt) return {};
        combo.mask |= masks.alt;
    }
    if (modifiers & kHotKeyWin) {
        if (!masks.win) return {};
        combo.mask |= masks.win;
    }
    // A combination that needs a lock key as a modifier would be lost among the lock variants.
    if (combo.mask & masks.LockMasks()) return {};
    return combo;
}

// A grab matches the modifier state exactly, so each combination is grabbed once for every state
// of the lock keys: otherwise the hotkey would die whenever NumLock or CapsLock is on.
std::vector<unsigned> LockVariants(const ModifierMasks& masks) {
    std::vector<unsigned> locks = {LockMask};
    if (masks.numLock && masks.numLock != LockMask) locks.push_back(masks.numLock);
    if (masks.scrollLock && std::find(locks.begin(), locks.end(), masks.scrollLock) == locks.end())
        locks.push_back(masks.scrollLock);
    std::vector<unsigned> variants;
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        unsigned v = 0;
        for (size_t i = 0; i < locks.size(); ++i)
            if (subset & (1u << i)) v |= locks[i];
        variants.push_back(v);
    }
    return variants;
}

void GrabVariants(Display* display, Window root, const XCombination& combo, const ModifierMasks& masks) {
    for (unsigned v : LockVariants(masks))
        XGrabKey(display, combo.keycode, combo.mask | v, root, False, GrabModeAsync, GrabModeAsync);
}

void UngrabVariants(Display* display, Window root, const XCombination& combo, const ModifierMasks& masks) {
    for (unsigned v : LockVariants(masks)) XUngrabKey(display, combo.keycode, combo.mask | v, root);
}

// Grabs every variant; on any refusal releases them all again. True when the grab holds.
bool TryGrab(Display* display, Window root, const XCombination& combo, const ModifierMasks& masks) {
    {
        ErrorTrap trap(display);
        GrabVariants(display, root, combo, masks);
        if (trap.Sync() == 0) return true;
    }
    ErrorTrap undo(display);
    UngrabVariants(display, root, combo, masks);
    undo.Sync();
    return false;
}

} // namespace

struct HotKeys::Impl {
    struct Registration {
        uint16_t id;
        uint16_t vk;
        unsigned modifiers;
        XCombination combo;
    };

    Display* display = nullptr;
    Window root = 0;
    ModifierMasks masks;
    std::vector<Registration> registrations;
    std::unique_ptr<QSocketNotifier> notifier;
    PressHandler onPress;
    uint16_t lastId = 0;

    Impl() {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        root = DefaultRootWindow(display);
        masks = ReadModifierMasks(display);
        notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { Drain(); });
    }

    ~Impl() {
        notifier.reset();
        if (!display) return;
        {
            ErrorTrap trap(display);
            for (const Registration& r : registrations) UngrabVariants(display, root, r.combo, masks);
            trap.Sync();
        }
        XCloseDisplay(display);
    }

    uint16_t NewId() {
        // An id per live registration, in the range Windows gives its hotkey atoms.
        for (;;) {
            lastId = lastId < 0xC000 || lastId == 0xFFFF ? 0xC000 : lastId + 1;
            const uint16_t candidate = lastId;
            if (std::none_of(registrations.begin(), registrations.end(),
                             [candidate](const Registration& r) { return r.id == candidate; }))
                return candidate;
        }
    }

    // Requests that read from the server (XSync) may move events into Xlib's queue, where the
    // socket notifier never sees them: read them on the next turn of the event loop.
    void QueueDrain() {
        if (notifier)
            QMetaObject::invokeMethod(
                notifier.get(), [this] { Drain(); }, Qt::QueuedConnection);
    }

    void Drain() {
        while (display && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress)
                Press(event.xkey);
            else if (event.type == MappingNotify)
                MappingChanged(event.xmapping);
        }
    }

    void Press(const XKeyEvent& key) {
        const unsigned state =
            key.state & ~masks.LockMasks() & (ShiftMask | ControlMask | masks.alt | masks.win);
        for (const Registration& r : registrations) {
            if (r.combo.keycode == key.keycode && r.combo.mask == state) {
                // Copies: the handler may register or unregister hotkeys.
                const PressHandler handler = onPress;
                const uint16_t id = r.id, vk = r.vk;
                const unsigned modifiers = r.modifiers;
                if (handler) handler(id, vk, modifiers);
                return;
            }
        }
    }

    // The keyboard mapping changed (another layout, a new modifier map): keycodes and modifier masks
    // may have moved, so every hotkey is grabbed afresh.
    void MappingChanged(XMappingEvent& mapping) {
        XRefreshKeyboardMapping(&mapping);
        if (mapping.request == MappingPointer) return;
        {
            ErrorTrap trap(display);
            XUngrabKey(display, AnyKey, AnyModifier, root);
            trap.Sync();
        }
        masks = ReadModifierMasks(display);
        for (Registration& r : registrations) {
            r.combo = ToXCombination(display, masks, r.vk, r.modifiers);
            // A combination the new mapping lacks, or that someone took meanwhile, stays silent until
            // the mapping changes again.
            if (r.combo.keycode && !TryGrab(display, root, r.combo, masks)) r.combo = {};
        }
        QueueDrain();
    }
};

HotKeys::HotKeys() : m_impl(std::make_unique<Impl>()) {}

HotKeys::~HotKeys() = default;

uint16_t HotKeys::Register(uint16_t virtualKey, unsigned modifiers, const std::string&) {
    Impl& d = *m_impl;
    if (!d.display) return 0;
    const XCombination combo = ToXCombination(d.display, d.masks, virtualKey, modifiers);
    if (!combo.keycode) return 0;
    // The server lets a client grab its own combination twice without a word; refuse it here, as
    // any other program's hold is refused.
    for (const Impl::Registration& r : d.registrations)
        if (r.combo.keycode == combo.keycode && r.combo.mask == combo.mask) return 0;
    const bool grabbed = TryGrab(d.display, d.root, combo, d.masks);
    d.QueueDrain();
    if (!grabbed) return 0;
    const uint16_t id = d.NewId();
    d.registrations.push_back({id, virtualKey, modifiers, combo});
    return id;
}

bool HotKeys::Unregister(uint16_t id) {
    Impl& d = *m_impl;
    auto it = std::find_if(d.registrations.begin(), d.registrations.end(),
                           [id](const Impl::Registration& r) { return r.id == id; });
    if (it == d.registrations.end()) return false;
    const XCombination combo = it->combo;
    d.registrations.erase(it);
    if (!combo.keycode) return true; // lost with a keyboard mapping change: nothing left to release
    ErrorTrap trap(d.display);
    UngrabVariants(d.display, d.root, combo, d.masks);
    const bool released = trap.Sync() == 0;
    d.QueueDrain();
    return released;
}

void HotKeys::SetPressHandler(PressHandler handler) {
    m_impl->onPress = std::move(handler);
}

bool IsHotKeyFree(uint16_t virtualKey, unsigned modifiers) {
    // A connection of its own: probing on the one that holds our hotkeys would report our own
    // combinations as free, and ungrabbing after the probe would drop the live grab.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const ModifierMasks masks = ReadModifierMasks(display);
    const XCombination combo = ToXCombination(display, masks, virtualKey, modifiers);
    const Window root = DefaultRootWindow(display);
    bool free = false;
    if (combo.keycode && TryGrab(display, root, combo, masks)) {
        ErrorTrap trap(display);
        UngrabVariants(display, root, combo, masks);
        trap.Sync();
        free = true;
    }
    XCloseDisplay(display);
    return free;
}

std::string KeyName(uint16_t virtualKey, bool) {
    // X has no key-name texts in the user's language: both forms are the US English names.
    const VirtualKey* key = FindVirtualKey(virtualKey);
    if (!key) return {};
    if (key->name) return key->name;
    // Letters, digits and punctuation: the character, as a capital.
    char c = static_cast<char>(key->sym);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
}

} // namespace platform
