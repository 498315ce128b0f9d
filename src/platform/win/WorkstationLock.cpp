#include "platform/WorkstationLock.h"

#include <windows.h>

namespace platform {

bool LockWorkstation() {
    // Looked up at run time: the function is missing on systems without a workstation to lock.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return false;
    using LockFunction = BOOL(WINAPI*)();
    const auto lock =
        reinterpret_cast<LockFunction>(reinterpret_cast<void*>(GetProcAddress(user32, "LockWorkStation")));
    if (!lock) return false;
    lock();
    return true;
}

} // namespace platform
