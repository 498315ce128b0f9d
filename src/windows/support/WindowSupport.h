#pragma once
// What every window of the program shares. A window:
//
//  - is one class named Tfrm<Role> in windows/<area>/<Unit>.h/.cpp (its design may stand in
//    <Unit>Design.cpp), whose objectName is its window name (frmConfig): the language files find its
//    texts by that name; a dialog window derives from TDialogWindow (below), never from QDialog
//    directly, and names its Esc handler there;
//  - names every control, component and menu item exactly (cmdOk, grdFiles, objTimer) and gives
//    them their English design texts;
//  - is built by BuildWindow from its constructor: design, then its localizer "Localizer" on the
//    program's language source, then its creation handler FormCreate (see BuildForm.h);
//  - has its handlers as public slots named after the control and the event (cmdOkClick), connected
//    with the On... helpers below so an error that escapes a handler is shown by the shared error
//    guard and the window goes on;
//  - frees itself when it closes (Qt::WA_DeleteOnClose, set by BuildWindow);
//  - lets a wheel turn its drop-down lists and spin boxes only while they have the focus; elsewhere
//    the wheel scrolls what holds them (BuildWindow sees to it for the controls of the design);
//  - is opened from the tray with OpenSingleWindow (WindowOpener.h: one instance, shown again when
//    open) and from another window with OpenModalWindow<T>() (ModalWindows.h: a new instance, modal,
//    until it closes);
//  - reaches what lies outside it through seams tests can answer: message boxes (the box helpers of
//    Boxes.h), dialogs, links and help (WindowSeams.h), and the wallpaper change (WallpaperChanger()).

#include "core/ErrorGuard.h"
#include "localization/BuildForm.h"
#include "windows/support/Boxes.h"
#include "windows/support/CaptionFitting.h"
#include "windows/support/ModalWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QCloseEvent;
class TQCustomLanguageSource;

// The base of the program's dialog windows. A close (the window's own OK or Cancel, the title bar's
// close box) is a plain close that runs the window's closeEvent; QDialog would turn it into reject(),
// which the windows keep for the Esc key (usually their Cancel, which closes them in turn, and a close
// from inside a close would leave the window open). A window's own closeEvent (its FormClose) may
// ignore the close or call this one.
class TDialogWindow : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    // escape: the window's handler Esc runs (usually its Cancel), through the error guard. A window
    // made without one is hidden by Esc as any dialog is.
    template <typename Window>
    TDialogWindow(QWidget* parent, void (Window::*escape)())
        : QDialog(parent), m_escape([this, escape] { (static_cast<Window*>(this)->*escape)(); }) {}

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::function<void()> m_escape;
};

// The title bar of the program's dialogs: the title and the close box, nothing else.
constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The language source every window's localizer reads: the tray form's LangSource; null before the
// tray form exists (the design texts then stay). Tests may set their own (nullptr goes back).
TQCustomLanguageSource* WindowLanguageSource();
void SetWindowLanguageSource(TQCustomLanguageSource* source);

// Builds a window in the program's one order with the program's language source, and makes it free
// itself when it closes. An error of the creation handler reaches the code that made the window (the
// handler that opened it), as the window cannot be shown half made.
TQFormLocalizer* BuildWindow(QWidget* window, const std::function<void()>& design,
                             const std::function<void()>& creationHandler);

// ---------------------------------------------------------------------------------------------------
// Controls of a design, each made on its parent under its name with its English design text, and
// placed at geometry when one is given (a control in a layout takes none).

// A component (a timer, a file search, a holder of other components): made on its owner under its
// name.
template <typename Component, typename Owner> Component* NewComponent(Owner* owner, const char* name) {
    auto* component = new Component(owner);
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

// A timer that runs every intervalMs once started.
inline QTimer* NewTimer(QObject* owner, const char* name, int intervalMs) {
    auto* timer = NewComponent<QTimer>(owner, name);
    timer->setInterval(intervalMs);
    return timer;
}

// Any control: made on its parent under its name.
template <typename Control>
Control* NewControl(QWidget* parent, const char* name, const QRect& geometry = QRect()) {
    auto* control = NewComponent<Control>(parent, name);
    if (geometry.isValid()) control->setGeometry(geometry);
    return control;
}

// A label showing its text as plain text (texts may come from language files).
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry = QRect());
// A push button that is never pressed by Enter unless made the default button.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& text,
                       const QRect& geometry = QRect());
// A check box, ticked or not.
QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& text, bool checked = false);
// A radio button, chosen or not (the radio buttons of one parent choose one among them).
QRadioButton* NewRadio(QWidget* parent, const char* name, const QString& text, bool checked = false);
// A drop-down list with its design items.
QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items,
                   const QRect& geometry = QRect());
// A picture button with its hint: a tool button, whose look no skin widens past its design size.
QToolButton* NewPictureButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon,
                              const QSize& iconSize, const QRect& geometry);
// The "&Ok" and "&Cancel" buttons of a dialog at the right of a row, OK the default button.
QHBoxLayout* NewOkCancelRow(QWidget* window, QPushButton*& cmdOk, QPushButton*& cmdCancel);

// ---------------------------------------------------------------------------------------------------
// Events to handlers, each through the error guard.

// The signal runs the window's handler through the error guard, for as long as the window lives. A
// handler with parameters gets the signal's arguments; one without takes none of them.
template <typename Sender, typename Signal, typename Window, typename... Args>
void ConnectGuarded(Sender* sender, Signal signal, Window* window, void (Window::*handler)(Args...)) {
    QObject::connect(sender, signal, window,
                     [window, handler](Args... args) { Guarded([&] { (window->*handler)(args...); }); });
}

// A button's (or menu item's) click: only the user's click (or a programmatic click()).
template <typename Window> void OnClick(QAbstractButton* button, Window* window, void (Window::*handler)()) {
    ConnectGuarded(button, &QAbstractButton::clicked, window, handler);
}
template <typename Window> void OnClick(QAction* action, Window* window, void (Window::*handler)()) {
    ConnectGuarded(action, &QAction::triggered, window, handler);
}

// A check box's click event: it runs whenever the box's state changes, by the user or by code
// (setChecked in a creation handler runs it too), and never when the state stays as it was. A radio
// button's click runs when it becomes checked.
template <typename Window>
void OnStateClick(QAbstractButton* box, Window* window, void (Window::*handler)()) {
    const bool radio = box->autoExclusive();
    QObject::connect(box, &QAbstractButton::toggled, window, [window, handler, radio](bool checked) {
        if (radio && !checked) return;
        Guarded([window, handler] { (window->*handler)(); });
    });
}

// A drop-down list's change event: only when the user picks an item; setting the index in code runs
// nothing.
template <typename Window> void OnUserChange(QComboBox* combo, Window* window, void (Window::*handler)()) {
    ConnectGuarded(combo, &QComboBox::activated, window, handler);
}

// An edit's or spin edit's change event: whenever its value changes, also by code.
template <typename Window> void OnChange(QSpinBox* spin, Window* window, void (Window::*handler)()) {
    ConnectGuarded(spin, &QSpinBox::valueChanged, window, handler);
}
template <typename Window> void OnChange(QDoubleSpinBox* spin, Window* window, void (Window::*handler)()) {
    ConnectGuarded(spin, &QDoubleSpinBox::valueChanged, window, handler);
}
template <typename Window> void OnChange(QLineEdit* edit, Window* window, void (Window::*handler)()) {
    ConnectGuarded(edit, &QLineEdit::textChanged, window, handler);
}

template <typename Window> void OnTimer(QTimer* timer, Window* window, void (Window::*handler)()) {
    ConnectGuarded(timer, &QTimer::timeout, window, handler);
}
