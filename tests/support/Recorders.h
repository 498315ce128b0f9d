#pragma once
// Stand-ins for the user in front of the screen: they record the message boxes and tray balloons
// the program shows and answer boxes as told. Installed for their lifetime.

#include "core/Seams.h"
#include <QDateTime>
#include <QList>
#include <QString>

struct ShownBox {
    QString Caption;
    QString Text;
    MsgIcon Icon;
    uint32_t Buttons;
};

class RecordingMessageBoxes final : public IMessageBoxes {
public:
    RecordingMessageBoxes() { SetMessageBoxes(this); }
    ~RecordingMessageBoxes() override { SetMessageBoxes(nullptr); }
    MsgButton Show(const QString& caption, const QString& text, MsgIcon icon, uint32_t buttons) override {
        Boxes.append({caption, text, icon, buttons});
        return Answers.isEmpty() ? Answer : Answers.takeFirst();
    }
    QList<ShownBox> Boxes;
    // Answers for the next boxes, in order; then Answer for every later one.
    QList<MsgButton> Answers;
    MsgButton Answer = mbOK;
};

struct ShownBalloon {
    QString Title;
    QString Text;
    BalloonIcon Icon;
    int TimeoutMs;
};

class RecordingBalloons final : public IBalloonSink {
public:
    RecordingBalloons() : m_previous(BalloonSink()) { SetBalloonSink(this); }
    ~RecordingBalloons() override { SetBalloonSink(m_previous); }
    void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) override {
        Balloons.append({title, text, icon, timeoutMs});
    }
    QList<ShownBalloon> Balloons;

private:
    IBalloonSink* m_previous;
};

// A clock that stands still at At until the test moves it.
class FixedClock final : public IClock {
public:
    explicit FixedClock(QDateTime at) : At(std::move(at)) { SetClock(this); }
    ~FixedClock() override { SetClock(nullptr); }
    QDateTime now() const override { return At; }
    QDateTime At;
};
