#include "platform/ProcessPriority.h"

#include <QDir>
#include <sys/resource.h>

namespace platform {

bool LowerProcessPriority() {
    // On Linux the nice value belongs to each thread, and a new thread takes its creator's. Lowering
    // only the calling thread would leave the threads the toolkit started before at normal priority,
    // so every thread of the process is lowered.
    constexpr int kIdleNice = 19;
    bool ok = setpriority(PRIO_PROCESS, 0, kIdleNice) == 0;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        bool isNumber = false;
        const int tid = task.toInt(&isNumber);
        // A thread may have ended since the listing; that is no failure.
        if (isNumber && setpriority(PRIO_PROCESS, static_cast<id_t>(tid), kIdleNice) != 0 && errno != ESRCH)
            ok = false;
    }
    return ok;
}

} // namespace platform
