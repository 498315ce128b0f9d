/*
 * Forwards to the platform call that lowers the process priority.
 */
#include "core/services/ProcessPriority.h"

#include "platform/ProcessPriority.h"

bool SetIdlePriority() {
    return platform::LowerProcessPriority();
}
