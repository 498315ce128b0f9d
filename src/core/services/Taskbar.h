#pragma once
// The taskbar's room at the bottom of the primary screen.

#include <cstdint>

// Pixels the taskbar takes at the bottom of the primary screen: 0 when it hides itself, 30 when
// there is none to measure.
std::int32_t GetTaskbarHeight();
// Whether the taskbar hides itself (GetTaskbarHeight answers 0 then). Nothing in the program asks it
// (the platform's TaskbarHeight answers for it); it is kept as one of the named system services.
bool IsTaskbarAutoHide();
