#include "windows/support/ModalWindows.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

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
