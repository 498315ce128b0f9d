#include "TestFifo.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A writer's end, opened only when a reader has the FIFO open (-1 otherwise).
int OpenWriterIfRead(const QByteArray& path) {
    return ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

TestFifo::TestFifo(const QString& path) : m_path(path) {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
    m_watchdog = std::thread([this] { Watch(); });
}

TestFifo::~TestFifo() {
    m_stop = true;
    m_watchdog.join();
}

void TestFifo::Watch() {
    using namespace std::chrono_literals;
    const QByteArray path = QFile::encodeName(m_path);
    while (!m_stop) {
        std::this_thread::sleep_for(20ms);
        const int writer = OpenWriterIfRead(path);
        if (writer < 0) continue;
        // A reader has it open. One that only looks at what it opened closes it at once; one that
        // waits for data still has it open a second later (while a writer is there, it waits in read()).
        std::this_thread::sleep_for(1s);
        const int again = OpenWriterIfRead(path);
        if (again >= 0) {
            m_blocked = true;
            ::close(again);
        }
        ::close(writer); // the reader sees the end of the file
    }
}
