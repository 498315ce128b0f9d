#pragma once
// The splash: the program's picture in the middle of the screen while it starts. Start-up shows it,
// holds the program for a moment (ShowSplashScreen) and frees it without closing it; closed, it frees
// itself.

#include <QWidget>

class QLabel;

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    QLabel* imgSplash = nullptr;

    // Shows the window and paints it at once, so that it is on the screen before the program holds
    // still.
    void ShowAndPaint();
};

// How long start-up holds the splash on the screen, in milliseconds: 3000 unless changed (tests
// shorten it).
int SplashDuration();
void SetSplashDuration(int milliseconds);

// Shows a splash, holds the program (the GUI thread: no timer, tray or hotkey event is handled
// meanwhile) for SplashDuration, then frees the splash.
void ShowSplashScreen();
