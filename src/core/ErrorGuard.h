#pragma once
// The one place where an error that nothing else caught ends: at the boundary of the event that
// started the work. Its text is shown in an error box titled with the product title, the rest of
// that event's work is skipped, and the program goes on. No exception crosses Qt's event loop.

#include <functional>

// Runs work; returns false when it raised an error (already shown).
bool Guarded(const std::function<void()>& work);
