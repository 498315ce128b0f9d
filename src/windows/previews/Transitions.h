#pragma once
// The show transitions of the small windows: the popup preview comes up pixelated and sharpens, the
// exit window is pushed up into place. Both draw over the window from a picture of it taken when it
// is shown, on the event loop, so the window's own timers run on undisturbed and its buttons take
// clicks meanwhile.

class QWidget;

// How long a show transition plays, in milliseconds: 1500 unless changed; 0 plays none (tests).
void SetTransitionDuration(int milliseconds);

// Pixelate: first the window's colour turns into blocks of boxSize pixels of the window's face, then
// the blocks shrink until the window shows sharp.
void PlayPixelateTransition(QWidget* window, int boxSize);

// Push upwards: the window's face slides up from its bottom edge into place.
void PlayPushUpTransition(QWidget* window);

// True while a show transition is drawn over the window.
bool TransitionPlaying(const QWidget* window);
