/*
 * Passes the lock request to the platform and returns its result.
 */
#include "core/services/WorkstationLock.h"

#include "platform/WorkstationLock.h"

bool LockComputer() {
    return platform::LockWorkstation();
}
