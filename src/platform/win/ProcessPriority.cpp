/*
 * Sets the whole process to idle priority; true on success.
 */
#include "platform/ProcessPriority.h"

#include <windows.h>

namespace platform {

bool LowerProcessPriority() {
    return SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS) != FALSE;
}

} // namespace platform
