#pragma once
// The exit countdown: when the program is to end after the change made at start and to say so in a
// window, this window counts ten seconds down at the bottom right of the screen and then ends the
// program. Ok hides it (the program still ends on time); Cancel, Esc or closing it keeps the program
// running.

#include "windows/support/WindowSupport.h"

class QLabel;
class QToolButton;
class QTimer;
class TQFormLocalizer;

class TfrmPopupExit : public TDialogWindow {
    Q_OBJECT
public:
    // owner (the main form) takes the window along when it goes.
    explicit TfrmPopupExit(QWidget* owner = nullptr);

    QLabel* lblNumSeconds = nullptr;
    QLabel* lblSeconds = nullptr;
    QToolButton* cmdOk = nullptr;
    QToolButton* cmdCancel = nullptr;
    QTimer* tmrClose = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The seconds still to count (the label only shows them; tests read the count).
    int SecondsLeft() const { return m_seconds; }

public slots:
    void FormCreate();
    void tmrCloseTimer();
    void cmdOkClick();
    void cmdCancelClick();

protected:
    // Enter presses Ok, the window's default button.
    void keyPressEvent(QKeyEvent* event) override;
    // Whatever closes the window takes the countdown along.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Design();

    int m_seconds = 10;
    bool m_transitionPlayed = false;
};
