#pragma once
// The full-screen preview: one picture of the wallpaper list on a black window over the whole primary
// screen, laid out the way the smart fit would place it, with a small panel to step through the list,
// make the picture on show the wallpaper, move the panel to one of six places, or close. The list
// window makes a new one for the picture whose path it leaves in AppConfig.SelectedPath; it shows
// itself and frees itself when it closes.

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;
class QToolButton;
class TPictureBox;
class TQFormLocalizer;
class TTable;

class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent = nullptr);

    TPictureBox* imgPreview = nullptr;
    QFrame* pnlControls = nullptr;
    QToolButton* cmdPrevious = nullptr;
    QToolButton* cmdSetWallpaper = nullptr;
    QToolButton* cmdNext = nullptr;
    QToolButton* cmdExit = nullptr;
    QToolButton* cmdUL = nullptr;
    QToolButton* cmdUC = nullptr;
    QToolButton* cmdUR = nullptr;
    QToolButton* cmdLL = nullptr;
    QToolButton* cmdLC = nullptr;
    QToolButton* cmdLR = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* lblImageFile = nullptr;
    QLabel* lblWallpaperSet = nullptr;
    QTimer* objTimer = nullptr;
    TQFormLocalizer* Localizer = nullptr;

public slots:
    void FormCreate();
    // A key pressed while the window has the keyboard.
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void cmdExitClick();
    void cmdULClick();
    void cmdUCClick();
    void cmdURClick();
    void cmdLLClick();
    void cmdLCClick();
    void cmdLRClick();
    void cmdNextClick();
    void cmdPreviousClick();
    void cmdSetWallpaperClick();
    void objTimerTimer();
    // Draws the picture of AppConfig.SelectedPath.
    void PreviewImage();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Design();
    void MovePanel(int left, int top);
    void Step(bool forward);
    // The list with the entry on show as its current row again: a tray command or the scheduler may
    // have moved the shared cursor since. Null when there is no list to step through.
    TTable* ListAtShownEntry();

    int m_shownId = 0;
};
