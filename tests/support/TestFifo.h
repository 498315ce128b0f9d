#pragma once
// A FIFO named as a picture, for the readers that must never wait on one. Were a reader to block in
// open() or read() on it, the test would hang for good: a watchdog finds a reader that keeps the FIFO
// open, lets it go (it sees an empty file) and notes that it had to, so the test fails at once.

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
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_blocked{false};
    std::thread m_watchdog;
};
