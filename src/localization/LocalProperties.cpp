/*
 * Turns a localizable property name ("Caption", "Hint", "Items", "Columns") on a Qt object into
 * getter and setter accessors. The registry is keyed by QMetaObject and filled on first use.
 * FindLocalProperty walks the class chain from the most derived class to QObject, and within each
 * class it tries the factories whose name matches, ignoring case, in the order they were added. A
 * factory may decline by returning nothing, and the search then goes on to base classes.
 * RegisterLocalProperty replaces a mapping of the same name for that class or appends a new one.
 */
#include "localization/LocalProperties.h"

#include "localization/QLocalUtils.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <QTreeWidget>
#include <vector>

namespace {

// One localizable name of a class and the factory that builds its accessors for a given object.
struct Mapping {
    QString Name;
    TQLocalPropertyFactory Factory;
};

QHash<const QMetaObject*, std::vector<Mapping>>& Registry();

TQLocalProperty StringProperty(std::function<QString()> get, std::function<void(const QString&)> set) {
    TQLocalProperty p;
    p.Kind = TQPropKind::String;
    p.Get = std::move(get);
    p.Set = std::move(set);
    return p;
}

// A list's items as one comma text. Writing renames the items where they stand, so their icons and
// data stay, adds those past the list's end and drops those past the text's end, with the list's
// signals blocked: no change handler runs while the window is still being built.
struct ItemAccess {
    // The object whose signals are blocked while the items are written.
    QObject* list;
    std::function<int()> count;
    std::function<QString(int)> text;
    std::function<void(int, const QString&)> rename;
    std::function<void(const QString&)> add;
    std::function<void()> dropLast;
};

TQLocalProperty ItemsProperty(ItemAccess items) {
    TQLocalProperty p;
    p.Kind = TQPropKind::Strings;
    p.Get = [items] {
        QStringList texts;
        for (int i = 0; i < items.count(); ++i) texts += items.text(i);
        return JoinCommaText(texts);
    };
    p.Set = [items](const QString& text) {
        const QStringList texts = SplitCommaText(text);
        const QSignalBlocker blocker(items.list);
        // For example, items "a,b,c" given text "x,y" become "x,y", with c dropped; given
        // "x,y,z,w", the first three are renamed and w is added.
        for (int i = 0; i < texts.size(); ++i) {
            if (i < items.count())
                items.rename(i, texts[i]);
            else
                items.add(texts[i]);
        }
        while (items.count() > texts.size()) items.dropLast();
    };
    return p;
}

std::optional<TQLocalProperty> WindowCaption(QObject* object, QObject* root) {
    auto* w = qobject_cast<QWidget*>(object);
    if (!w) return std::nullopt;
    // The root and any top-level window use their window title; another widget has a caption only
    // as a tab page.
    if (w == root || w->isWindow())
        return StringProperty([w] { return w->windowTitle(); },
                              [w](const QString& t) { w->setWindowTitle(t); });
    // A page of a tab control: its caption is the tab's text.
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    // The page's parent is taken as the stack and that stack's parent as the tab control; indexOf
    // confirms the page belongs to it.
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (tabs && tabs->indexOf(w) >= 0)
        return StringProperty([tabs, w] { return tabs->tabText(tabs->indexOf(w)); },
                              [tabs, w](const QString& t) { tabs->setTabText(tabs->indexOf(w), t); });
    return std::nullopt;
}

// A widget's and the tray icon's hint: their tooltip.
template <typename Holder> std::optional<TQLocalProperty> ToolTipHint(QObject* object, QObject*) {
    // Holder is QWidget or QSystemTrayIcon; both are given accessors to their toolTip.
    auto* holder = qobject_cast<Holder*>(object);
    if (!holder) return std::nullopt;
    return StringProperty([holder] { return holder->toolTip(); },
                          [holder](const QString& t) { holder->setToolTip(PlainToolTip(t)); });
}

std::optional<TQLocalProperty> LabelCaption(QObject* object, QObject*) {
    auto* label = qobject_cast<QLabel*>(object);
    if (!label) return std::nullopt;
    return StringProperty([label] { return label->text(); },
                          [label](const QString& t) {
                              // Plain text format shows a translation that contains tags exactly
                              // as it is written.
                              label->setTextFormat(Qt::PlainText);
                              label->setText(t);
                          });
}

std::optional<TQLocalProperty> ActionHint(QObject* object, QObject*) {
    auto* action = qobject_cast<QAction*>(object);
    if (!action) return std::nullopt;
    return StringProperty(
        [action] {
            // An action without a hint of its own reports its text as tooltip; that is no hint.
            QAction plain(action->text());
            return action->toolTip() == plain.toolTip() ? QString() : action->toolTip();
        },
        [action](const QString& t) { action->setToolTip(PlainToolTip(t)); });
}

std::optional<TQLocalProperty> ComboItems(QObject* object, QObject*) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo) return std::nullopt;
    return ItemsProperty({.list = combo,
                          .count = [combo] { return combo->count(); },
                          .text = [combo](int i) { return combo->itemText(i); },
                          .rename = [combo](int i, const QString& t) { combo->setItemText(i, t); },
                          .add = [combo](const QString& t) { combo->addItem(t); },
                          .dropLast = [combo] { combo->removeItem(combo->count() - 1); }});
}

std::optional<TQLocalProperty> ListItems(QObject* object, QObject*) {
    auto* list = qobject_cast<QListWidget*>(object);
    if (!list) return std::nullopt;
    return ItemsProperty({.list = list,
                          .count = [list] { return list->count(); },
                          .text = [list](int i) { return list->item(i)->text(); },
                          .rename = [list](int i, const QString& t) { list->item(i)->setText(t); },
                          .add =
                              [list](const QString& t) {
                                  auto* item = new QListWidgetItem(t);
                                  // A new item behaves like its neighbours (a list of check boxes
                                  // stays one).
                                  if (list->count() > 0) {
                                      // The new item copies the flags of the current last item; if
                                      // those make it checkable, it is set to Unchecked so that
                                      // its check box shows.
                                      item->setFlags(list->item(list->count() - 1)->flags());
                                      if (item->flags() & Qt::ItemIsUserCheckable)
                                          item->setCheckState(Qt::Unchecked);
                                  }
                                  list->addItem(item);
                              },
                          .dropLast = [list] { delete list->takeItem(list->count() - 1); }});
}

std::optional<TQLocalProperty> TreeNodes(QObject* object, QObject*) {
    auto* tree = qobject_cast<QTreeWidget*>(object);
    if (!tree) return std::nullopt;
    TQLocalProperty p;
    p.Kind = TQPropKind::TreeNodes;
    p.Get = [tree] { return GetTreeNodesText(tree); };
    p.Set = [tree](const QString& text) { SetTreeNodesText(tree, text); };
    return p;
}

// The columns of a table or tree: each has a caption (its header text).
std::optional<TQLocalProperty> ViewColumns(QObject* object, QObject*) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    // There is no property without a model. The accessors check the model again because the view
    // may lose it later.
    if (!view || !view->model()) return std::nullopt;
    // Only "Caption" or "Title.Caption", in any case, maps to a header text; other names read as
    // nothing and writes to them are ignored.
    auto isCaption = [](const QString& property) {
        return property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0 ||
               property.compare(QLatin1String("Title.Caption"), Qt::CaseInsensitive) == 0;
    };
    TQLocalProperty p;
    p.Kind = TQPropKind::Collection;
    p.Count = [view] { return view->model() ? view->model()->columnCount() : 0; };
    p.ItemGet = [view, isCaption](int item, const QString& property) -> std::optional<QString> {
        if (!isCaption(property) || !view->model()) return std::nullopt;
        // The item is the column number, and its horizontal header display text is the caption.
        return view->model()->headerData(item, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    p.ItemSet = [view, isCaption](int item, const QString& property, const QString& text) {
        if (isCaption(property) && view->model()) view->model()->setHeaderData(item, Qt::Horizontal, text);
    };
    return p;
}

QHash<const QMetaObject*, std::vector<Mapping>>& Registry() {
    static QHash<const QMetaObject*, std::vector<Mapping>> registry;
    static bool filled = false;
    if (!filled) {
        // The flag is set before any mapping is added because RegisterLocalProperty, called below,
        // calls Registry() again; without it the filling would recurse without end.
        filled = true;
        auto add = [](const QMetaObject& cls, const char* name, TQLocalPropertyFactory f) {
            // add only appends; RegisterLocalProperty below replaces a mapping of the same name.
            registry[&cls].push_back({QLatin1String(name), std::move(f)});
        };
        // These QWidget mappings are reached last. A QLabel's "Caption" is found first in QLabel,
        // and a button's "Caption" in QAbstractButton.
        add(QWidget::staticMetaObject, "Caption", WindowCaption);
        add(QWidget::staticMetaObject, "Hint", ToolTipHint<QWidget>);
        add(QLabel::staticMetaObject, "Caption", LabelCaption);
        add(QAction::staticMetaObject, "Hint", ActionHint);
        add(QSystemTrayIcon::staticMetaObject, "Hint", ToolTipHint<QSystemTrayIcon>);
        add(QComboBox::staticMetaObject, "Items", ComboItems);
        add(QListWidget::staticMetaObject, "Items", ListItems);
        add(QTreeWidget::staticMetaObject, "Items", TreeNodes);
        add(QTableView::staticMetaObject, "Columns", ViewColumns);
        add(QTreeView::staticMetaObject, "Columns", ViewColumns);
        RegisterLocalProperty(QAbstractButton::staticMetaObject, QStringLiteral("Caption"), "text");
        RegisterLocalProperty(QGroupBox::staticMetaObject, QStringLiteral("Caption"), "title");
        RegisterLocalProperty(QMenu::staticMetaObject, QStringLiteral("Caption"), "title");
        RegisterLocalProperty(QAction::staticMetaObject, QStringLiteral("Caption"), "text");
    }
    return registry;
}

} // namespace

std::optional<TQLocalProperty> FindLocalProperty(QObject* object, QObject* root, const QString& name) {
    if (!object || name.isEmpty()) return std::nullopt;
    const auto& registry = Registry();
    // For a QPushButton, QPushButton has no entry and QAbstractButton maps "Caption" to "text", so
    // WindowCaption of QWidget is never tried.
    for (const QMetaObject* mo = object->metaObject(); mo; mo = mo->superClass()) {
        const auto it = registry.constFind(mo);
        if (it == registry.constEnd()) continue;
        for (const Mapping& m : *it) {
            if (m.Name.compare(name, Qt::CaseInsensitive) != 0) continue;
            // A factory that declines lets the search continue; a QWidget that is neither a window
            // nor a tab page ends with no "Caption".
            if (auto p = m.Factory(object, root)) return p;
        }
    }
    return std::nullopt;
}

void RegisterLocalProperty(const QMetaObject& cls, const QString& name, TQLocalPropertyFactory factory) {
    // operator[] creates an empty list for a class that has no entry yet.
    auto& mappings = Registry()[&cls];
    for (Mapping& m : mappings)
        if (m.Name.compare(name, Qt::CaseInsensitive) == 0) {
            m.Factory = std::move(factory);
            return;
        }
    mappings.push_back({name, std::move(factory)});
}

void RegisterLocalProperty(const QMetaObject& cls, const QString& name, const char* qtProperty) {
    const QByteArray property(qtProperty);
    RegisterLocalProperty(cls, name, [property](QObject* object, QObject*) -> std::optional<TQLocalProperty> {
        // The Qt property is looked up on the object's own metaObject when the property is found,
        // not on cls.
        const int index = object->metaObject()->indexOfProperty(property.constData());
        if (index < 0) return std::nullopt;
        const QMetaProperty meta = object->metaObject()->property(index);
        // Only writable properties of type QString are accepted; anything else is treated as not
        // localizable.
        if (meta.metaType().id() != QMetaType::QString || !meta.isWritable()) return std::nullopt;
        return StringProperty([object, meta] { return meta.read(object).toString(); },
                              [object, meta](const QString& t) { meta.write(object, t); });
    });
}

QString PlainToolTip(const QString& text) {
    // Text that might be rich text is escaped and wrapped in a paragraph with white-space:pre, so
    // "<b>x</b>" shows its tags literally and keeps its spaces and line breaks.
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
