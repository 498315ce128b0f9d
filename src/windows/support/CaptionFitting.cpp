#include "windows/support/CaptionFitting.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

// The widest line of a text as the control's font draws it; a button's "&" marks its shortcut.
int TextWidth(const QWidget* control, QString text, bool mnemonic) {
    if (mnemonic) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, control->fontMetrics().horizontalAdvance(line));
    return width;
}

// The width a caption control needs to show its whole text; 0 for any other widget.
int CaptionWidth(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) return 0;
        const int frame = label->width() - label->contentsRect().width();
        return TextWidth(label, label->text(), false) + frame + 2 * label->margin() +
               std::max(0, label->indent());
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty()) return 0;
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(button))
        return 0;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const int room = button->style()->subElementRect(contents, &option, button).width();
    int needed = TextWidth(button, button->text(), true) + button->width() - room;
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
    // A push button's contents rectangle sits inside its frame; keep a pixel of air on each side.
    if (contents == QStyle::SE_PushButtonContents) needed += 2;
    return needed;
}

// Widgets whose insides are their own business.
bool IsComposite(const QWidget* widget) {
    return qobject_cast<const QAbstractScrollArea*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget);
}

bool InLayout(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(widget)) >= 0;
}

// Where the design put each widget, before the style had its say.
using DesignPlaces = QHash<const QWidget*, QRect>;

DesignPlaces PlacesOf(const QWidget* window) {
    DesignPlaces places;
    for (const QWidget* widget : window->findChildren<QWidget*>()) places.insert(widget, widget->geometry());
    return places;
}

// A child of a panel at a fixed spot: where the design put it and how much its caption widened it.
struct PlacedChild {
    QWidget* Widget;
    QRect Old;
    int Grown;
};

// A control whose right edge shows and lines up with others: a button, a field, a list, a framed panel,
// a panel of controls. A caption whose right edge nobody sees (a label without a frame, a check box, a
// radio button) and a picture keep their own width.
bool FollowsItsColumn(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->frameShape() != QFrame::NoFrame && label->pixmap().isNull();
    if (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget)) return false;
    if (IsComposite(widget)) return true;
    if (auto* frame = qobject_cast<const QFrame*>(widget); frame && frame->frameShape() != QFrame::NoFrame)
        return true;
    return !widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
}

// Makes room for the children that widened while the design's columns stay columns. Every left and
// right edge of the children is a mark on one ruler across the panel; a widened control stretches the
// ruler between its two edges, and everything that started or ended at a mark starts or ends there
// still: a longer caption widens its whole column (the buttons above and below it too) and moves the
// columns to its right along, and a field or panel that ended with it ends with it still. A control
// that keeps its own width moves to its left mark, and stretches the ruler only as far as the controls
// to its right on its row need.
void StretchColumns(const QList<PlacedChild>& placed) {
    struct Stretch {
        int From, To, Length;
    };
    QList<int> marks;
    QList<Stretch> stretches;
    for (const PlacedChild& child : placed) {
        const int left = child.Old.left(), right = child.Old.left() + child.Old.width();
        marks << left << right;
        if (child.Grown <= 0) continue;
        const int width = child.Widget->width();
        if (FollowsItsColumn(child.Widget)) stretches.append({left, right, width});
        for (const PlacedChild& other : placed)
            if (other.Widget != child.Widget && other.Old.left() > left && other.Old.left() >= right - 3 &&
                other.Old.top() <= child.Old.bottom() && child.Old.top() <= other.Old.bottom())
                stretches.append({left, other.Old.left(), width + std::max(0, other.Old.left() - right)});
    }
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    // The ruler's new length: each mark as far left as the stretches let it stand.
    QHash<int, int> moved; // design mark -> where it stands now
    moved.insert(marks.first(), marks.first());
    for (qsizetype i = 1; i < marks.size(); ++i) {
        int at = moved.value(marks[i - 1]) + marks[i] - marks[i - 1];
        for (const Stretch& stretch : stretches)
            if (stretch.To == marks[i]) at = std::max(at, moved.value(stretch.From) + stretch.Length);
        moved.insert(marks[i], at);
    }
    // Then each mark as far right as the marks after it let it stand: room left over goes to the
    // first column, and the small controls at the end of a row keep their size.
    for (qsizetype i = marks.size() - 2; i >= 1; --i) {
        int at = moved.value(marks[i + 1]) - (marks[i + 1] - marks[i]);
        for (const Stretch& stretch : stretches)
            if (stretch.From == marks[i]) at = std::min(at, moved.value(stretch.To) - stretch.Length);
        moved.insert(marks[i], at);
    }
    for (const PlacedChild& child : placed) {
        const int left = moved.value(child.Old.left());
        int width = child.Widget->width();
        if (FollowsItsColumn(child.Widget))
            width = std::max(width, moved.value(child.Old.left() + child.Old.width()) - left);
        child.Widget->setGeometry(left, child.Widget->y(), width, child.Widget->height());
    }
}

// Grows a widget to what it and its children need; answers how much wider it became.
int FitWidth(QWidget* widget, const DesignPlaces& design) {
    using Child = PlacedChild;
    QList<Child> placed; // children at fixed spots
    if (!IsComposite(widget)) {
        for (QObject* object : widget->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // A panel held at no width was collapsed on purpose (a splitter hid it): it stays so.
            if (!child || child->isWindow() || child->isHidden() || child->maximumWidth() == 0 ||
                child->objectName().startsWith(QLatin1String("qt_")))
                continue;
            // A skin's least width for a kind of control widens it as it is polished: that widening
            // pushes its neighbours along too.
            const QRect old = design.value(child, child->geometry());
            FitWidth(child, design);
            if (!InLayout(child)) placed.append({child, old, std::max(0, child->width() - old.width())});
        }
        if (std::any_of(placed.begin(), placed.end(), [](const Child& child) { return child.Grown > 0; }))
            StretchColumns(placed);
    }

    const int width = widget->width();
    int needed = CaptionWidth(widget);
    if (QLayout* layout = widget->layout()) {
        layout->invalidate();
        needed = std::max(needed, layout->totalMinimumSize().width());
    }
    if (!placed.isEmpty()) {
        int oldRight = 0, newRight = 0;
        for (const Child& child : placed) {
            oldRight = std::max(oldRight, child.Old.x() + child.Old.width());
            newRight = std::max(newRight, child.Widget->x() + child.Widget->width());
        }
        // The margin the design left at the right stays; a panel in a layout keeps at least the room
        // its controls take, however narrow the window is made.
        if (newRight > oldRight) needed = std::max(needed, width + newRight - oldRight);
        if (InLayout(widget)) needed = std::max(needed, newRight);
    }

    if (widget->isWindow() || InLayout(widget)) {
        // Before it is shown a laid-out widget's width means nothing: what counts is what it may take.
        const bool fixed = widget->minimumWidth() == widget->maximumWidth();
        const int current = widget->isWindow() && !fixed ? width : widget->maximumWidth();
        if (needed <= std::min(current, QWIDGETSIZE_MAX - 1) && needed <= widget->maximumWidth()) {
            if (!widget->isWindow() && widget->layout() == nullptr && widget->minimumWidth() < needed &&
                !placed.isEmpty())
                widget->setMinimumWidth(needed);
            return 0;
        }
        if (fixed)
            widget->setFixedWidth(needed);
        else {
            widget->setMaximumWidth(std::max(widget->maximumWidth(), needed));
            widget->setMinimumWidth(std::max(widget->minimumWidth(), needed));
        }
        if (widget->isWindow()) widget->resize(std::max(width, needed), widget->height());
        return std::max(0, needed - width);
    }
    if (needed <= width) return 0;
    widget->resize(needed, widget->height());
    return needed - width;
}

// Fits the window's captions again each time it is shown (a language may have changed meanwhile).
class FitOnShow final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) FitCaptions(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void FitCaptionsOnEachShow(QWidget* window) {
    window->installEventFilter(new FitOnShow(window));
}

void FitCaptions(QWidget* window) {
    const DesignPlaces design = PlacesOf(window);
    window->ensurePolished();
    FitWidth(window, design);
}

void RestyleWindows(const std::function<void()>& restyle) {
    struct Placed {
        QPointer<QWidget> Window;
        DesignPlaces Places;
    };
    QList<Placed> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const QObjectList& children = window->children();
        if (std::any_of(children.begin(), children.end(),
                        [](const QObject* child) { return dynamic_cast<const FitOnShow*>(child); }))
            windows.append({window, PlacesOf(window)});
    }
    restyle();
    for (const Placed& placed : windows) {
        if (!placed.Window) continue;
        placed.Window->ensurePolished();
        FitWidth(placed.Window, placed.Places);
    }
}
