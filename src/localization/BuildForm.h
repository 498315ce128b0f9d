#pragma once
// The one order in which every window of the program is built, so that language files reach it:
//   1. the design: objectName of the window (its section name), every control with its name and its
//      English design texts;
//   2. the localizer "Localizer", bound to the program's language source: it keeps the design texts
//      and applies the active language;
//   3. the creation handler, whose own texts (items it fills, captions it builds) replace the
//      translated ones.

#include "localization/QFormLocal.h"

#include <functional>

class QWidget;

// The localizer every window carries: named "Localizer", translating "Caption", "Hint", "Items" and
// "Columns", leaving itself and "objOpenDlg" alone. Raises EQLocalError when the window has one.
TQFormLocalizer* CreateWindowLocalizer(QWidget* window);

// Runs design, binds a new window localizer to source (may be null: the design texts stay) and runs
// the creation handler. When the source belongs to this window (the main form's own language source)
// its loading ends here, with the design complete, as the source expects before any language is
// chosen. Returns the localizer (a child of the window).
TQFormLocalizer* BuildForm(QWidget* window, TQCustomLanguageSource* source,
                           const std::function<void()>& design, const std::function<void()>& creationHandler);
