#pragma once
// System-wide hotkeys: the component that registers key combinations with the desktop and reports
// each press of one it holds, and the routines that pack, test and name the program's hotkey codes.
//
// A hotkey code (the value stored in the hotkey settings; 0 = no hotkey) holds the virtual-key code
// of the key in bits 0-7 and the modifiers Shift 0x2000, Ctrl 0x4000, Alt 0x8000 and Win 0x10000.

#include "platform/HotKeys.h"
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

inline constexpr uint32_t hkShift = 0x2000;
inline constexpr uint32_t hkCtrl = 0x4000;
inline constexpr uint32_t hkAlt = 0x8000;
inline constexpr uint32_t hkWin = 0x10000;
// Every bit a hotkey code may use; others are stray and mean nothing.
inline constexpr uint32_t hkCodeBits = 0xFF | hkShift | hkCtrl | hkAlt | hkWin;

// Modifier flags as the system's hotkey calls take them.
inline constexpr uint8_t hkModAlt = platform::kHotKeyAlt;
inline constexpr uint8_t hkModControl = platform::kHotKeyControl;
inline constexpr uint8_t hkModShift = platform::kHotKeyShift;
inline constexpr uint8_t hkModWin = platform::kHotKeyWin;

// Key plus the code bits of the modifier flags set in Modifiers; other flag bits are ignored.
uint32_t MakeHotKeyCode(uint8_t Modifiers, uint16_t Key);
// The key (low 8 bits) and the modifier flags of a code; other bits are ignored.
void SplitHotKeyCode(uint32_t Code, uint8_t& Modifiers, uint16_t& Key);
// True when no program, this one included, holds the combination.
bool IsHotKeyCodeFree(uint32_t Code);
// The code as key names, such as "Ctrl+Alt+N": the modifiers always in the order Ctrl, Shift, Alt,
// Win. Localized: modifier and key names of the user's keyboard; otherwise the English ones.
QString HotKeyCodeToText(uint32_t Code, bool Localized = true);
// The name of a browser, media or launch key (166-183); empty for any other code.
QString ExtraKeyName(uint16_t Key);

// Sets the modifier names of localized texts from the names the keyboard gives its Shift, Ctrl and
// Alt keys, as the unit does at start with the active keyboard. A keyboard that writes Alt in
// capitals gets "WIN" for the Windows key, any other "Win". The names are read from the keyboard at
// their first use; tests give a keyboard's names with this.
void SetModifierNames(const QString& ShiftName, const QString& CtrlName, const QString& AltName);

class THotKeyManager : public QObject {
    Q_OBJECT
public:
    explicit THotKeyManager(QObject* parent = nullptr);
    // Gives every hotkey back to the system.
    ~THotKeyManager() override;

    // Registers the code's combination; the index under which its presses are reported, or 0 when
    // the system refuses it (taken by another program or by this manager, or no such key).
    uint16_t RegisterCode(uint32_t Code);
    // Releases the first registration of the code. False when it was not registered or the system
    // did not release it.
    bool UnregisterCode(uint32_t Code);
    // Releases every registration, the last one first.
    void UnregisterAll();

signals:
    // A registered hotkey was pressed. HotKey is the code as it was registered; Index the value
    // RegisterCode returned for it. Raised on the GUI thread.
    void OnHotKeyPressed(quint32 HotKey, quint16 Index);

protected:
    // A press the system reports: the index it was registered under and its key and modifiers.
    virtual void WndProc(uint16_t Index, uint16_t Key, unsigned Modifiers);

private:
    struct TRegistration {
        uint32_t Code;
        uint16_t Atom;
    };
    std::unique_ptr<platform::HotKeys> m_hotKeys;
    QList<TRegistration> m_registrations;
};
