#pragma once
// A FIFO named as a picture, for the readers that must never wait on one. The FIFO has a writer from
// the start that sends nothing, as a program feeding it would: a reader that opened it would wait in
// read() for good. A watchdog finds a reader that keeps the FIFO open for a second, lets it go (it
// closes the writer, so the reader sees an empty file) and notes that it had to, so the test fails
// at once instead of hanging.

#include <QString>

#include <atomic>
#include <thread>

class TestFifo {
public:
    // Makes the FIFO at path (which must not exist yet).
    explicit TestFifo(const QString& path);
    ~TestFifo();
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    const QString& Path() const { return m_path; }
    // True when a reader kept the FIFO open for a second or more.
    bool ReaderBlocked() const { return m_blocked; }

private:
    void Watch();

    QString m_path;
    int m_writer = -1; // the watchdog's once it runs
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_blocked{false};
    std::thread m_watchdog;
};
