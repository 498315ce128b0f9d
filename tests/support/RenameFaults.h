#pragma once
// The renames of a file system without renameat2's flags, from the shim that tests/CMakeLists.txt
// preloads into some test programs (tests/preload/rename_shim.c), and the faults a test plants at the
// renames that follow.

#include <cerrno>
#include <dlfcn.h>

struct TRenameFaults {
    long killAfter = 0;     // the process is killed (SIGKILL) right after this rename is done (0: never)
    long failAt = 0;        // this rename asked for, with flags or without, fails with failError (0: none)
    int failError = EIO;    // what it fails with
    bool flagsWork = false; // renameat2's flags work (else they are answered with EINVAL)
    int exchangeError = 0;  // what a swap of two folders is answered with (0: as the other flags)
};

// True when the shim is preloaded; then plants `faults` at the renames that follow, counted from 1.
inline bool PlantRenameFaults(const TRenameFaults& faults = {}) {
    using Plant = void (*)(long, long, int, int, int);
    const auto plant = reinterpret_cast<Plant>(dlsym(RTLD_DEFAULT, "kelbo_plant_rename_faults"));
    if (!plant) return false;
    plant(faults.killAfter, faults.failAt, faults.failError, faults.flagsWork ? 1 : 0, faults.exchangeError);
    return true;
}
