#pragma once
// Locking the workstation.

// True when the workstation lock was requested; false when the system offers no way to lock.
bool LockComputer();
