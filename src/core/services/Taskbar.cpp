/*
 * Forwards to the platform's taskbar height and auto-hide queries.
 */
#include "core/services/Taskbar.h"

#include "platform/Taskbar.h"

std::int32_t GetTaskbarHeight() {
    return platform::TaskbarHeight();
}

bool IsTaskbarAutoHide() {
    return platform::TaskbarAutoHide();
}
