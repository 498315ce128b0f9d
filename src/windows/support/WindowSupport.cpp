#include "windows/support/WindowSupport.h"

#include "core/Seams.h"
#include "localization/QLocalSource.h"
#include "windows/support/CaptionFitting.h"
#include "windows/support/TrayServices.h"
#include "windows/support/WheelFilter.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

QPointer<TQCustomLanguageSource> testSource;
bool testSourceSet = false;
ModalRunner modalRunner;

// Ends a modal loop when its window is hidden or freed.
class ModalEnd final : public QObject {
public:
    ModalEnd(QWidget* window, QEventLoop& loop) : m_loop(loop) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};

void CloseAndFree(QPointer<QWidget>& window) {
    if (!window) return;
    window->close();
    if (window) delete window.data();
}

} // namespace

TQCustomLanguageSource* WindowLanguageSource() {
    if (testSourceSet) return testSource;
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
        Q_INIT_RESOURCE(windows);
        return true;
    }();
    (void)resources;
    window->setAttribute(Qt::WA_DeleteOnClose);
    TQFormLocalizer* localizer = BuildForm(
        window, WindowLanguageSource(),
        [window, &design] {
            design();
            TakeWheelOnlyWithFocus(window);
        },
        creationHandler);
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
    cmdOk->setDefault(true);
    cmdOk->setMinimumWidth(80);
    cmdCancel = NewButton(window, "cmdCancel", QStringLiteral("&Cancel"));
    cmdCancel->setMinimumWidth(80);
    row->addWidget(cmdOk);
    row->addWidget(cmdCancel);
    return row;
}

void ShowModal(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> alive(window);
    if (modalRunner) {
        // Copied: the runner may open further windows that install runners of their own.
        const ModalRunner runner = modalRunner;
        runner(window);
        CloseAndFree(alive);
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    ModalEnd end(window, loop);
    window->show();
    if (alive && alive->isVisible()) loop.exec(QEventLoop::DialogExec);
    // Hidden without closing (a dialog's done()) still counts as closed.
    CloseAndFree(alive);
}

void SetModalRunner(ModalRunner runner) {
    modalRunner = std::move(runner);
}

void TDialogWindow::closeEvent(QCloseEvent* event) {
    event->accept();
}

void TDialogWindow::reject() {
    if (m_escape)
        Guarded(m_escape);
    else
        QDialog::reject();
}
