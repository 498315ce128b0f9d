#pragma once
// Walks a window the way a language file reaches it, so that no key of a shipped language file and no
// control a window must have goes missing without a word.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct LocalizedWindowCheck {
    // The window's section name, which is also its objectName.
    QString Section;
    // Builds the window completely (design, localizer, creation handler); the walker deletes it.
    std::function<QWidget*()> Create;
    // Objects the window must hold under exactly these names (menu items, controls, the tray icon).
    QStringList ExpectedNames;
};

// The problems found, one line each (empty when the window is sound):
//  - the window's objectName differs from Section, or it has no localizer named "Localizer";
//  - an expected name is missing, or held by two objects (names match without regard to case);
//  - a key of the window's section in one of the language files reaches no object, names a property
//    the object lacks, or names a text that is empty in the design (the translation would never show).
QStringList CheckLocalizedWindow(const LocalizedWindowCheck& check, const QStringList& languageFiles);
