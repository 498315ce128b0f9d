#pragma once
// Process-wide services that tests replace: the clock, the random source, message boxes and tray
// balloons. The program always runs the real ones; a test installs its own with the setter and
// restores the real one by passing nullptr.

#include <QDateTime>
#include <QString>
#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime now() const = 0;
};
IClock& SystemClock();
void SetClock(IClock* clock);

class IRandom {
public:
    virtual ~IRandom() = default;
    // A uniformly drawn integer in [low, high].
    virtual int Between(int low, int high) = 0;
};
IRandom& Random();
void SetRandom(IRandom* random);

enum class BalloonIcon { None = 0, Info = 1, Warning = 2, Error = 3 };

// Tray balloons. The tray form installs the real sink when it creates its icon; without one nothing
// is shown.
class IBalloonSink {
public:
    virtual ~IBalloonSink() = default;
    virtual void ShowBalloon(const QString& title, const QString& text, BalloonIcon icon, int timeoutMs) = 0;
};
IBalloonSink* BalloonSink();
void SetBalloonSink(IBalloonSink* sink);

enum class MsgIcon { None, Information, Warning, Error, Question };
enum MsgButton : uint32_t { mbOK = 1, mbYes = 2, mbNo = 4, mbCancel = 8 };

// Modal message boxes. The widgets layer installs the real one; tests answer for the user.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Returns the button pressed.
    virtual MsgButton Show(const QString& caption, const QString& text, MsgIcon icon, uint32_t buttons) = 0;
};
IMessageBoxes& MessageBoxes();
// The widgets layer installs the real boxes here at start.
void SetDefaultMessageBoxes(IMessageBoxes* boxes);
// Tests answer for the user; nullptr goes back to the default boxes.
void SetMessageBoxes(IMessageBoxes* boxes);
