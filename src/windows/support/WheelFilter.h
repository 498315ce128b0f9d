#pragma once
// The wheel over a window's drop-down lists and spin boxes (BuildWindow applies it to each design).

class QWidget;

// The drop-down lists and spin boxes of a window take the wheel only while they have the focus, and
// the wheel no longer gives it to them.
void TakeWheelOnlyWithFocus(QWidget* window);
