#pragma once
// The taskbar at the bottom of the primary screen, which the popup windows keep clear of.

namespace platform {

// True when the taskbar hides itself.
bool TaskbarAutoHide();

// Pixels the taskbar takes at the bottom edge: 0 when it hides itself or sits at another edge, 30
// when there is no taskbar to measure.
int TaskbarHeight();

} // namespace platform
