#pragma once
// The about box: the product title and version, two panels that come in a moment after it opens
// (the row of icons, then the translation credit), links to the maker's web site and e-mail, and the
// update check, which fetches the version the maker publishes and announces it when it differs from
// this one. Opened from the tray (one at a time) and from the list window (modal).

#include "platform/Download.h"
#include "windows/support/WindowSupport.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>

class QFrame;
class QPushButton;
class QTimer;
class QToolButton;
class TQFormLocalizer;

// A picture that acts on a click.
class TClickImage : public QLabel {
    Q_OBJECT
public:
    explicit TClickImage(QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// A link label: pressing the mouse button on it opens its address in the user's web browser. Only
// web addresses (http, https) are opened: the address comes from the web site.
class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);
    QString Address;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// How a panel comes in: faded in, or slid up from the bottom of its place.
class TPanelTransition : public QObject {
    Q_OBJECT
public:
    enum TKind { Blend, SlideUp };
    TPanelTransition(TKind kind, QObject* parent);
    const TKind Kind;
    // A blend that a click ends at once.
    bool StopOnClick = false;

    // Makes the panel visible through the transition. Returns at once; the transition plays on.
    void Show(QWidget* panel);
    // Still playing (tests wait for the end).
    bool Playing() const { return m_animation != nullptr; }
    // Ends the transition now, the panel in its place.
    void Finish();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QVariantAnimation> m_animation;
    void Done();
    QPointer<QWidget> m_panel;
    QPoint m_place;
};

// How long a panel's transition plays (1000 ms; tests make it 0: the panel is shown at once).
int PanelTransitionDuration();
void SetPanelTransitionDuration(int milliseconds);

class TfrmAbout : public TDialogWindow {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* sLabelFX1 = nullptr;
    QLabel* lblCheckVersion = nullptr;
    TWebLabel* lblNewVersion = nullptr;
    QFrame* sPanel2 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* imgVersion = nullptr;
    QFrame* pnlBackground = nullptr;
    QLabel* Image2 = nullptr;
    QWidget* pnlInfo = nullptr;
    TClickImage* imgCheckVersion = nullptr;
    TClickImage* imgWhatsNew = nullptr;
    TClickImage* imgWeb = nullptr;
    TClickImage* imgEmail = nullptr;
    TClickImage* imgMadeIn = nullptr;
    QFrame* pnlComments = nullptr;
    QLabel* lblComments = nullptr;
    QToolButton* cmdHidePanel = nullptr;
    QFrame* pnlTranslate = nullptr;
    QLabel* lblTranslated = nullptr;
    QLabel* imgOk = nullptr;
    QPushButton* sButton1 = nullptr;
    QTimer* objTimer = nullptr;
    QTimer* objTimer2 = nullptr;
    QObject* TransitionList1 = nullptr;
    TPanelTransition* Transition1 = nullptr;
    TPanelTransition* Transition2 = nullptr;
    TQFormLocalizer* Localizer = nullptr;

    // The maker's contact address and country.
    static constexpr const char* kContactAddress = "author@kelbowallpaper.example";
    static constexpr const char* kCountry = "Chile";

public slots:
    void FormCreate();
    void objTimerTimer();
    void objTimer2Timer();
    void imgCheckVersionClick();
    void ShowCommentsPanel();
    void cmdHidePanelClick();
    void imgWhatsNewClick();
    void imgWebClick();
    void imgEmailClick();
    void cmdOkClick();

protected:
    // Closing while the check fetches cancels it; the box closes once the fetch has returned (it
    // must outlive it).
    void closeEvent(QCloseEvent* event) override;

private:
    void Design();
    bool m_checking = false;
    platform::DownloadCancel m_cancel;
};
