#pragma once
// The primary screen's size in physical pixels, read afresh at each use. Tests set a fixed size.

#include <QSize>

// The primary screen's geometry times its device pixel ratio; (0, 0) without a screen.
QSize ScreenSize();
// Tests: a fixed size; an invalid size (QSize()) goes back to the real screen.
void SetScreenSize(const QSize& size);
