#pragma once
// The popup preview: a small window at the bottom right of the screen that the scheduler shows shortly
// before a scheduled change. It shows a thumbnail and the name of the picture the change would apply
// and counts the seconds down; the user may look at other candidates, take the one on show (Proceed)
// or skip the change (Cancel). It never changes the wallpaper itself: it leaves its choice in
// AppConfig.PendingWallpaperId for the scheduler, and clears AppConfig.PopupShowing whichever way it
// closes. It does not take the keyboard from the program the user is typing in.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TQFormLocalizer;
class TShape;

// The entry on show, updated by every step of the walk; and the first entry shown, which the end of
// the countdown leaves for the scheduler. One popup exists at a time.
extern int32_t ShownWallpaperId;
extern int32_t FirstShownWallpaperId;

class TfrmPopupPreview : public QWidget {
    Q_OBJECT
public:
    // owner (the main form) takes the window along when it goes.
    explicit TfrmPopupPreview(QWidget* owner = nullptr);
    ~TfrmPopupPreview() override;

    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdRandom = nullptr;
    QPushButton* cmdProceed = nullptr;
    QToolButton* cmdNext = nullptr;
    QPushButton* cmdCancel = nullptr;
    TShape* shpPreview = nullptr;
    QLabel* imgPreview = nullptr;
    QLabel* lblFilename = nullptr;
    QLabel* lblNumSeconds = nullptr;
    QLabel* lblSeconds = nullptr;
    QTimer* tmrClose = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The seconds still to count (the label only shows them; tests read the count).
    int SecondsLeft() const { return m_seconds; }

public slots:
    void FormCreate();
    // Moves to the next candidate and shows it: 1 next, -1 (or any other) previous in an ordered
    // walk; any direction draws another random entry in a random walk.
    void CreatePreview(int Direction);
    void cmdNextClick();
    void cmdPreviousClick();
    void cmdRandomClick();
    void cmdProceedClick();
    void cmdCancelClick();
    void tmrCloseTimer();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Entry {
        int32_t Id = 0;
        QString Folder;
        QString FileName;
    };

    void Design();
    void OpenList();
    void ShowThumbnail(const Entry& entry);

    // The list as it was when the popup opened, in the order of the wallpaper list, with its own
    // position: the popup never moves the shared cursor the tray and the list window use.
    std::vector<Entry> m_list;
    int m_current = 0;
    int m_seconds = 30;
    bool m_closed = false;
    // Proceed, Cancel or the end of the countdown closed the window (not the user's close).
    bool m_answered = false;
    bool m_transitionPlayed = false;
};
