#pragma once
// The resident memory of the test process, for tests that a hostile input cannot make the program
// hold what it asks for (Linux /proc; the high-water mark can be reset by the process itself).

#include <QByteArray>
#include <QFile>

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline long ProcessStatusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// Sets the high-water mark (VmHWM) back to the memory resident now.
inline void ResetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// How far the resident memory rose above what it was at the start of the scope, in MiB.
class PeakGrowth {
public:
    PeakGrowth() {
        ResetPeakResident();
        m_start = ProcessStatusKiB("VmHWM");
    }
    double MiB() const { return (ProcessStatusKiB("VmHWM") - m_start) / 1024.0; }

private:
    long m_start = 0;
};
