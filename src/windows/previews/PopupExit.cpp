/*
 * A small countdown window that ends the program when its count runs out. Design builds the label,
 * the Ok and Cancel buttons and a one-second timer that starts at once. FormCreate places the
 * window just above the taskbar and takes the starting count from the label. Each tick lowers
 * m_seconds and updates the label; the tick after the count reaches 0 stops the timer and calls
 * EndProgram. Ok only hides the window, which leaves the timer running, while Cancel and every
 * close stop it.
 */
#include "windows/previews/PopupExit.h"

#include "core/Startup.h"
#include "core/data/tConfig.h"
#include "windows/previews/PopupPlacement.h"
#include "windows/previews/Transitions.h"
#include "windows/support/Glyphs.h"
#include "windows/support/WindowSupport.h"

#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {
// The count the design shows, for a label whose (translated) text is not a number.
constexpr int kDesignSeconds = 10;
} // namespace

// No parent is set; the owner frees the window through FreeWithOwner instead.
TfrmPopupExit::TfrmPopupExit(QWidget* owner) : TDialogWindow(nullptr, &TfrmPopupExit::cmdCancelClick) {
    setObjectName(QStringLiteral("frmPopupExit"));
    FreeWithOwner(this, owner);
    Localizer = BuildWindow(
        this, [this] { Design(); }, [this] { FormCreate(); });
}

void TfrmPopupExit::Design() {
    setWindowTitle(AppConfig.AppTitle);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(301, 40);
    ShowAsPanel(this);
    // Off the screen until its creation places it.
    move(-500, -500);

    lblNumSeconds = NewLabel(this, "lblNumSeconds", QStringLiteral("10"), QRect(7, 7, 30, 26));
    lblNumSeconds->setAlignment(Qt::AlignCenter);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(16);
    verdana.setBold(true);
    lblNumSeconds->setFont(verdana);
    auto* shadow = new QGraphicsDropShadowEffect(lblNumSeconds);
    shadow->setBlurRadius(4);
    shadow->setOffset(1, 1);
    shadow->setColor(QColor(0, 0, 0, 90));
    lblNumSeconds->setGraphicsEffect(shadow);

    lblSeconds = NewLabel(this, "lblSeconds", QStringLiteral("seconds before exit"), QRect(39, 11, 182, 18));

    // Picture buttons: tool buttons, whose look no skin widens past the design's 32 pixels.
    auto button = [this](const char* name, const char* hint, Glyph glyph, int left) {
        return NewPictureButton(this, name, QString::fromLatin1(hint), GlyphIcon(glyph, 20), QSize(20, 20),
                                QRect(left, 5, 32, 29));
    };
    cmdOk = button("cmdOk", "Porceed", Glyph::Proceed, 225);
    cmdCancel = button("cmdCancel", "Cancel", Glyph::Cancel, 261);

    // The countdown runs from the window's creation, also while it is hidden.
    tmrClose = NewTimer(this, "tmrClose", 1000);
    tmrClose->start();

    OnClick(cmdOk, this, &TfrmPopupExit::cmdOkClick);
    OnClick(cmdCancel, this, &TfrmPopupExit::cmdCancelClick);
    OnTimer(tmrClose, this, &TfrmPopupExit::tmrCloseTimer);
}

void TfrmPopupExit::FormCreate() {
    KeepAboveTaskbar(this, 1);
    // The count lives here; the label, whose text a language file may change, only shows it.
    bool number = false;
    // Example: a label reading " 15 " starts the count at 15, and one reading "ten" falls back to
    // 10.
    const int shown = lblNumSeconds->text().trimmed().toInt(&number);
    m_seconds = number ? shown : kDesignSeconds;
    lblNumSeconds->setText(QString::number(m_seconds));
}

void TfrmPopupExit::tmrCloseTimer() {
    // Starting from 10, the ticks show 9 down to 0, and the eleventh tick, about eleven seconds
    // after creation, ends the program.
    if (m_seconds <= 0) {
        // Stopped first so that no later tick can call EndProgram again.
        tmrClose->stop();
        EndProgram();
        return;
    }
    --m_seconds;
    lblNumSeconds->setText(QString::number(m_seconds));
}

void TfrmPopupExit::cmdOkClick() {
    // hide() sends no close event, so the countdown keeps running.
    hide();
}

void TfrmPopupExit::cmdCancelClick() {
    tmrClose->stop();
    close();
}

void TfrmPopupExit::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        cmdOk->click();
        return;
    }
    TDialogWindow::keyPressEvent(event);
}

void TfrmPopupExit::closeEvent(QCloseEvent* event) {
    tmrClose->stop();
    TDialogWindow::closeEvent(event);
}

void TfrmPopupExit::showEvent(QShowEvent* event) {
    TDialogWindow::showEvent(event);
    // The transition plays only on the first showing.
    if (m_transitionPlayed) return;
    m_transitionPlayed = true;
    PlayPushUpTransition(this);
}
