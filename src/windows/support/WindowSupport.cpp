/*
 * Builds each window in one fixed order and supplies the small control makers and the dialog
 * base's close and Esc behaviour. The language source comes from a test's source once one is set,
 * and otherwise from the tray services. BuildWindow hands that source to BuildForm with a design
 * step that also restricts the wheel, then fits the captions once and again on every show. Each
 * control maker only sets the text and state its kind needs on top of NewControl.
 */
#include "windows/support/WindowSupport.h"

#include "localization/QLocalSource.h"
#include "windows/support/CaptionFitting.h"
#include "windows/support/TrayServices.h"
#include "windows/support/WheelFilter.h"

#include <QCloseEvent>
#include <QPointer>

namespace {

// A QPointer, so a test source destroyed without being reset reads back as null instead of
// dangling.
QPointer<TQCustomLanguageSource> testSource;
// Kept apart from testSource: once a source is set, its destruction gives null rather than a fall
// back to the tray's source.
bool testSourceSet = false;

} // namespace

TQCustomLanguageSource* WindowLanguageSource() {
    if (testSourceSet) return testSource;
    // Null before the tray services exist; the windows then keep their design texts.
    return TrayServices() ? TrayServices()->Language() : nullptr;
}

void SetWindowLanguageSource(TQCustomLanguageSource* source) {
    testSource = source;
    testSourceSet = source != nullptr;
}

TQFormLocalizer* BuildWindow(QWidget* window, const std::function<void()>& design,
                             const std::function<void()>& creationHandler) {
    // The windows' pictures live in the library's resources, which the linker keeps only when named.
    static const bool resources = [] {
        // Runs once, through the static's initializer on the first BuildWindow call.
        Q_INIT_RESOURCE(windows);
        return true;
    }();
    (void)resources;
    window->setAttribute(Qt::WA_DeleteOnClose);
    TQFormLocalizer* localizer = BuildForm(
        window, WindowLanguageSource(),
        [window, &design] {
            design();
            // After the design, so the wheel rule reaches every control the design made.
            TakeWheelOnlyWithFocus(window);
        },
        creationHandler);
    // After BuildForm, so the widths follow the texts the localizer has set.
    FitCaptions(window);
    FitCaptionsOnEachShow(window);
    return localizer;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* label = NewControl<QLabel>(parent, name, geometry);
    label->setText(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* button = NewControl<QPushButton>(parent, name, geometry);
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* NewCheck(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* box = NewControl<QCheckBox>(parent, name);
    box->setText(text);
    box->setChecked(checked);
    return box;
}

QRadioButton* NewRadio(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* radio = NewControl<QRadioButton>(parent, name);
    radio->setText(text);
    radio->setChecked(checked);
    return radio;
}

QComboBox* NewList(QWidget* parent, const char* name, const QStringList& items, const QRect& geometry) {
    auto* list = NewControl<QComboBox>(parent, name, geometry);
    list->addItems(items);
    return list;
}

QToolButton* NewPictureButton(QWidget* parent, const char* name, const QString& hint, const QIcon& icon,
                              const QSize& iconSize, const QRect& geometry) {
    auto* button = NewControl<QToolButton>(parent, name, geometry);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(iconSize);
    return button;
}

QHBoxLayout* NewOkCancelRow(QWidget* window, QPushButton*& cmdOk, QPushButton*& cmdCancel) {
    auto* row = new QHBoxLayout();
    row->addStretch();
    cmdOk = NewButton(window, "cmdOk", QStringLiteral("&Ok"));
    // Enter presses Ok; every other NewButton has autoDefault off and is never pressed by Enter.
    cmdOk->setDefault(true);
    cmdOk->setMinimumWidth(80);
    cmdCancel = NewButton(window, "cmdCancel", QStringLiteral("&Cancel"));
    cmdCancel->setMinimumWidth(80);
    row->addWidget(cmdOk);
    row->addWidget(cmdCancel);
    return row;
}

void TDialogWindow::closeEvent(QCloseEvent* event) {
    // Accepting here keeps QDialog from turning the close into reject(), which is kept for Esc.
    event->accept();
}

void TDialogWindow::reject() {
    // With a handler, Esc runs it through the guard and the window stays open until that handler
    // closes it; without one, QDialog hides the window.
    if (m_escape)
        Guarded(m_escape);
    else
        QDialog::reject();
}
