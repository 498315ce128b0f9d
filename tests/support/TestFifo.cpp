#include "TestFifo.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A writer's end that never waits for a reader: on Linux a FIFO opened for reading and writing
// opens at once.
int OpenWriter(const QByteArray& path) {
    return ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

// Whether this process has the FIFO open on a descriptor other than own.
bool OpenedByOthers(const struct stat& fifo, int own) {
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::Files | QDir::System)) {
        bool number = false;
        const int fd = name.toInt(&number);
        struct stat info {};
        if (!number || fd == own || ::fstat(fd, &info) != 0) continue;
        if (info.st_dev == fifo.st_dev && info.st_ino == fifo.st_ino) return true;
    }
    return false;
}

} // namespace

TestFifo::TestFifo(const QString& path) : m_path(path) {
    const QByteArray name = QFile::encodeName(path);
    EXPECT_EQ(::mkfifo(name.constData(), 0600), 0) << path.toStdString();
    m_writer = OpenWriter(name);
    EXPECT_GE(m_writer, 0) << path.toStdString();
    m_watchdog = std::thread([this] { Watch(); });
}

TestFifo::~TestFifo() {
    m_stop = true;
    m_watchdog.join();
    if (m_writer >= 0) ::close(m_writer);
}

void TestFifo::Watch() {
    using namespace std::chrono;
    const QByteArray path = QFile::encodeName(m_path);
    struct stat fifo {};
    if (::stat(path.constData(), &fifo) != 0) return;
    // One that only looks at what it opened closes it at once; one that reads waits for data.
    bool open = false;
    steady_clock::time_point openSince;
    while (!m_stop) {
        std::this_thread::sleep_for(20ms);
        if (!OpenedByOthers(fifo, m_writer)) {
            open = false;
            if (m_writer < 0) m_writer = OpenWriter(path); // ready for the next reader
            continue;
        }
        if (!open) {
            open = true;
            openSince = steady_clock::now();
        }
        if (m_writer >= 0 && steady_clock::now() - openSince >= 1s) {
            m_blocked = true;
            ::close(m_writer); // the reader sees the end of the file
            m_writer = -1;
        }
    }
}
