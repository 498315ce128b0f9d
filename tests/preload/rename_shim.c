// Preloaded into a test program (LD_PRELOAD), the renames of a file system that takes no flags for
// them, as NFS, CIFS and many FUSE file systems: renameat2 with any flag answers EINVAL, and plain
// renames pass. The test program finds kelbo_plant_rename_faults with dlsym and plants faults at the
// renames that follow: a kill right after one, one that fails, a refused swap, or the flags working.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>

enum { kRenameExchange = 1 << 1 };

static long calls;        // renames asked for since the faults were planted, with flags or without
static long done;         // renames done since then
static long killAfter;    // SIGKILL right after this rename done (0: never)
static long failAt;       // this call fails with failError and renames nothing (0: none)
static int failError;     // what it fails with
static int flagsWork;     // renameat2's flags work as the file system underneath has them
static int exchangeError; // what a swap is answered with (0: as the other flags)

void kelbo_plant_rename_faults(long killAfterRename, long failingCall, int error, int withFlags,
                               int exchangeAnswer) {
    calls = 0;
    done = 0;
    killAfter = killAfterRename;
    failAt = failingCall;
    failError = error;
    flagsWork = withFlags;
    exchangeError = exchangeAnswer;
}

static int Renamed(int result) {
    if (result == 0 && ++done == killAfter) raise(SIGKILL);
    return result;
}

static int Fails(int error) {
    errno = error;
    return -1;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (++calls == failAt) return Fails(failError);
    if ((flags & kRenameExchange) && exchangeError) return Fails(exchangeError);
    if (flags && !flagsWork) return Fails(EINVAL);
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (!real)
        real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    return Renamed(real(fromFolder, from, toFolder, to, flags));
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    return renameat2(fromFolder, from, toFolder, to, 0);
}

int rename(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}
