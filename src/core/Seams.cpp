/*
 * Holds process-wide pointers to the active clock, random source, balloon sink and message boxes.
 * Each setter passed nullptr falls back to a real object. The balloon sink has no fallback: a null
 * sink means no balloon.
 */
#include "core/Seams.h"

#include <QRandomGenerator>

namespace {
class RealClock final : public IClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class RealRandom final : public IRandom {
public:
    // The bounded upper limit is exclusive, hence high + 1, computed in qint64 so high = INT_MAX
    // cannot overflow; Between(1, 6) draws from [1, 7).
    int Between(int low, int high) override {
        // QRandomGenerator::global() is seeded from the system's entropy source.
        return static_cast<int>(
            QRandomGenerator::global()->bounded(static_cast<qint64>(low), static_cast<qint64>(high) + 1));
    }
};

// Until a widgets layer installs real boxes, a box can only be written to the error stream.
class StreamMessageBoxes final : public IMessageBoxes {
public:
    MsgButton Show(const QString& caption, const QString& text, MsgIcon, uint32_t buttons) override {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        // Answers as a declining user would: OK when offered, else No, else Cancel; mbYes|mbNo
        // gives mbNo.
        if (buttons & mbOK) return mbOK;
        if (buttons & mbNo) return mbNo;
        return mbCancel;
    }
};

RealClock realClock;
IClock* currentClock = &realClock;
RealRandom realRandom;
IRandom* currentRandom = &realRandom;
IBalloonSink* currentSink = nullptr;
StreamMessageBoxes streamBoxes;
IMessageBoxes* defaultBoxes = &streamBoxes;
IMessageBoxes* currentBoxes = nullptr;
} // namespace

IClock& SystemClock() {
    return *currentClock;
}
void SetClock(IClock* clock) {
    currentClock = clock ? clock : &realClock;
}

IRandom& Random() {
    return *currentRandom;
}
void SetRandom(IRandom* random) {
    currentRandom = random ? random : &realRandom;
}

IBalloonSink* BalloonSink() {
    return currentSink;
}
void SetBalloonSink(IBalloonSink* sink) {
    currentSink = sink;
}

IMessageBoxes& MessageBoxes() {
    // A test override in currentBoxes wins; otherwise the default boxes, which are always set,
    // answer.
    return currentBoxes ? *currentBoxes : *defaultBoxes;
}
void SetDefaultMessageBoxes(IMessageBoxes* boxes) {
    defaultBoxes = boxes ? boxes : &streamBoxes;
}
void SetMessageBoxes(IMessageBoxes* boxes) {
    currentBoxes = boxes;
}
