#include "windows/support/WheelFilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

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

} // namespace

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
