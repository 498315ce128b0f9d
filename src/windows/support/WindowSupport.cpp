#include "WindowSupport.h"

#include "QLocalSource.h"
#include "Seams.h"
#include "TrayServices.h"
#include "tConfig.h"

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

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

// A wheel turned over a drop-down list or a spin box that does not have the focus is not its own:
// left unaccepted, it goes on to what holds the control, so a panel scrolled past a list scrolls on
// instead of changing whatever list passes under the pointer.
class WheelOnlyWithFocus final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) return false;
        event->ignore();
        return true;
    }
};

// The drop-down lists and spin boxes of a window take the wheel only while they have the focus, and
// the wheel no longer gives it to them.
void TakeWheelOnlyWithFocus(QWidget* window) {
    auto* filter = new WheelOnlyWithFocus(window);
    QList<QWidget*> controls;
    for (QComboBox* list : window->findChildren<QComboBox*>()) controls << list;
    for (QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>()) controls << spin;
    for (QWidget* control : controls) {
        if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        control->installEventFilter(filter);
    }
}

} // namespace

TQCustomLanguageSource* WindowLanguageSource() {
    if (testSourceSet) return testSource;
    return TrayServices() ? TrayServices()->Language() : nullptr;
}

namespace {
ITrayServices* trayServices = nullptr;
}

ITrayServices* TrayServices() {
    return trayServices;
}

void RegisterTrayServices(ITrayServices* services) {
    trayServices = services;
}

void WithdrawTrayServices(const ITrayServices* services) {
    if (trayServices == services) trayServices = nullptr;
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
    return BuildForm(
        window, WindowLanguageSource(),
        [window, &design] {
            design();
            TakeWheelOnlyWithFocus(window);
        },
        creationHandler);
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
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

void ShowErrorBox(const QString& text) {
    MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Error, mbOK);
}

void ShowWarningBox(const QString& text) {
    MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Warning, mbOK);
}

void ShowInformationBox(const QString& text) {
    MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Information, mbOK);
}

bool AskYesNo(const QString& text) {
    return MessageBoxes().Show(AppConfig.AppTitle, text, MsgIcon::Question, mbYes | mbNo) == mbYes;
}

void ShowStandardError(const QString& text) {
    MessageBoxes().Show(QStringLiteral("Error"), text, MsgIcon::Error, mbOK);
}

void ShowStandardInformation(const QString& text) {
    MessageBoxes().Show(QStringLiteral("Information"), text, MsgIcon::Information, mbOK);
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
