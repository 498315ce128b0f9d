#pragma once
// What the popup preview and the exit window share: a place at the bottom right of the primary
// screen just above the taskbar, and an owner whose end takes them along.

class QObject;
class QWidget;

// Keeps window's outer frame gap pixels from the right edge of the primary screen and gap pixels
// above the taskbar (taken to be at the bottom, GetTaskbarHeight high). The frame's size is known only
// once the window manager has framed the window, so the place is taken again whenever that size
// changes. On a screen smaller than the window it stays inside the screen's top left corner.
void KeepAboveTaskbar(QWidget* window, int gap);

// Shows window as a small panel of the program: its title bar carries no buttons to minimise or
// maximise it, under window managers that decide the buttons by the kind of window too.
void ShowAsPanel(QWidget* window);

// Frees window together with owner. The owner is not made the window's parent: a parent would pass
// on its disabled state, and the main form that owns these windows is disabled and never shown.
void FreeWithOwner(QWidget* window, QObject* owner);
