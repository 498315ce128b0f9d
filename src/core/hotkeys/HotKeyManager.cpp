#include "core/hotkeys/HotKeyManager.h"

#include <algorithm>

namespace {

// The names of the four modifiers in localized texts.
struct ModifierNames {
    QString Shift = QStringLiteral("Shift");
    QString Ctrl = QStringLiteral("Ctrl");
    QString Alt = QStringLiteral("Alt");
    QString Win = QStringLiteral("Win");
};

// The key's name, or the name of a browser, media or launch key when the system has at most a
// single character for it.
QString KeyText(uint16_t key, bool localized) {
    QString name = QString::fromStdString(platform::KeyName(key, localized));
    if (name.size() <= 1 && key >= 166 && key <= 183) name = ExtraKeyName(key);
    return name;
}

void ApplyModifierNames(ModifierNames& names, const QString& shift, const QString& ctrl, const QString& alt) {
    names.Shift = shift;
    names.Ctrl = ctrl;
    names.Alt = alt;
    // A keyboard that writes its key names in capitals gets the Windows key in capitals too.
    const bool capitals = std::all_of(alt.begin(), alt.end(), [](QChar c) { return c >= 'A' && c <= 'Z'; });
    names.Win = capitals ? QStringLiteral("WIN") : QStringLiteral("Win");
}

// Set up once, from the keyboard active when hotkeys are first named.
ModifierNames& Names() {
    static ModifierNames names = [] {
        ModifierNames n;
        ApplyModifierNames(n, KeyText(16, true), KeyText(17, true), KeyText(18, true));
        return n;
    }();
    return names;
}

// Stray bits would make a code that no press ever rebuilds: compare codes without them.
uint32_t Clean(uint32_t code) {
    return code & hkCodeBits;
}

} // namespace

uint32_t MakeHotKeyCode(uint8_t Modifiers, uint16_t Key) {
    uint32_t code = Key;
    if (Modifiers & hkModAlt) code += hkAlt;
    if (Modifiers & hkModControl) code += hkCtrl;
    if (Modifiers & hkModShift) code += hkShift;
    if (Modifiers & hkModWin) code += hkWin;
    return code;
}

void SplitHotKeyCode(uint32_t Code, uint8_t& Modifiers, uint16_t& Key) {
    Key = static_cast<uint16_t>(Code & 0xFF);
    Modifiers = 0;
    if (Code & hkWin) Modifiers |= hkModWin;
    if (Code & hkAlt) Modifiers |= hkModAlt;
    if (Code & hkCtrl) Modifiers |= hkModControl;
    if (Code & hkShift) Modifiers |= hkModShift;
}

bool IsHotKeyCodeFree(uint32_t Code) {
    uint8_t modifiers;
    uint16_t key;
    SplitHotKeyCode(Code, modifiers, key);
    return platform::IsHotKeyFree(key, modifiers);
}

QString HotKeyCodeToText(uint32_t Code, bool Localized) {
    QString prefix;
    const ModifierNames english;
    const ModifierNames& names = Localized ? Names() : english;
    if (Code & hkCtrl) prefix += names.Ctrl + '+';
    if (Code & hkShift) prefix += names.Shift + '+';
    if (Code & hkAlt) prefix += names.Alt + '+';
    if (Code & hkWin) prefix += names.Win + '+';
    return prefix + KeyText(static_cast<uint16_t>(Code & 0xFF), Localized);
}

QString ExtraKeyName(uint16_t Key) {
    static const char* const names[] = {"Browser Back",       "Browser Forward",     "Browser Refresh",
                                        "Browser Stop",       "Browser Search",      "Browser Favorites",
                                        "Browser Start/Home", "Volume Mute",         "Volume Down",
                                        "Volume Up",          "Next Track",          "Previous Track",
                                        "Stop Media",         "Play/Pause Media",    "Start Mail",
                                        "Select Media",       "Start Application 1", "Start Application 2"};
    if (Key < 166 || Key > 183) return {};
    return QString::fromLatin1(names[Key - 166]);
}

void SetModifierNames(const QString& ShiftName, const QString& CtrlName, const QString& AltName) {
    ApplyModifierNames(Names(), ShiftName, CtrlName, AltName);
}

THotKeyManager::THotKeyManager(QObject* parent)
    : QObject(parent), m_hotKeys(std::make_unique<platform::HotKeys>()) {
    m_hotKeys->SetPressHandler(
        [this](uint16_t id, uint16_t key, unsigned modifiers) { WndProc(id, key, modifiers); });
}

THotKeyManager::~THotKeyManager() {
    UnregisterAll();
}

uint16_t THotKeyManager::RegisterCode(uint32_t Code) {
    uint8_t modifiers;
    uint16_t key;
    SplitHotKeyCode(Code, modifiers, key);
    const std::string name = "HotKeyManagerHotKey" + std::to_string(Code);
    const uint16_t atom = m_hotKeys->Register(key, modifiers, name);
    if (atom) m_registrations.append({Code, atom});
    return atom;
}

bool THotKeyManager::UnregisterCode(uint32_t Code) {
    for (qsizetype i = 0; i < m_registrations.size(); ++i) {
        if (Clean(m_registrations[i].Code) != Clean(Code)) continue;
        const uint16_t atom = m_registrations[i].Atom;
        m_registrations.removeAt(i);
        return m_hotKeys->Unregister(atom);
    }
    return false;
}

void THotKeyManager::UnregisterAll() {
    while (!m_registrations.isEmpty()) {
        const uint16_t atom = m_registrations.last().Atom;
        m_registrations.removeLast();
        m_hotKeys->Unregister(atom);
    }
}

void THotKeyManager::WndProc(uint16_t Index, uint16_t Key, unsigned Modifiers) {
    const uint32_t code = MakeHotKeyCode(static_cast<uint8_t>(Modifiers), Key);
    for (const TRegistration& r : m_registrations) {
        if (Clean(r.Code) == code) {
            // The code as the caller registered it, so that it compares equal with the caller's
            // settings even when those carry stray bits.
            emit OnHotKeyPressed(r.Code, Index);
            return;
        }
    }
}
