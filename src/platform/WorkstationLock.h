#pragma once
// Locking the workstation (the user's session).

namespace platform {

// True when the lock was requested from the system; false when no way to lock is available.
bool LockWorkstation();

} // namespace platform
