#pragma once
// How the localizer sees the properties of Qt objects. A language file names properties the way the
// program's windows have always named them ("Caption", "Hint", "Items", "Columns"); this registry
// maps each name, per class, onto the Qt property or the small adapter that holds that text.
// Windows with controls of their own kind register further mappings at start.

#include <QString>
#include <functional>
#include <optional>

class QObject;
struct QMetaObject;

enum class TQPropKind {
    String,     // one text
    Strings,    // a list of texts (combo and list items), read and written as comma text
    TreeNodes,  // the texts of a tree's nodes in pre-order, as comma text
    Collection, // items that each may have text properties of their own (columns)
};

struct TQLocalProperty {
    TQPropKind Kind = TQPropKind::String;
    // String: the text; Strings and TreeNodes: the comma text.
    std::function<QString()> Get;
    // String: sets the text; Strings: replaces every item; TreeNodes: sets the existing nodes.
    std::function<void(const QString&)> Set;
    // Collection only.
    std::function<int()> Count;
    // The item's text property of that name; nothing when the item has none.
    std::function<std::optional<QString>(int item, const QString& property)> ItemGet;
    std::function<void(int item, const QString& property, const QString& text)> ItemSet;
};

// Makes the property of an object, or nothing when that object has no such property.
using TQLocalPropertyFactory = std::function<std::optional<TQLocalProperty>(QObject* object, QObject* root)>;

// The property of that name (without regard to case) of the object, looked up from the object's own
// class up through its base classes; root is the window being translated.
std::optional<TQLocalProperty> FindLocalProperty(QObject* object, QObject* root, const QString& name);

// Adds or replaces the mapping of a property name for a class and the classes derived from it.
void RegisterLocalProperty(const QMetaObject& cls, const QString& name, TQLocalPropertyFactory factory);
// A mapping onto a Qt property of the class (read and written through QMetaProperty).
void RegisterLocalProperty(const QMetaObject& cls, const QString& name, const char* qtProperty);

// Texts that come from language files are shown as plain text: a label switched to plain text, a
// tooltip that Qt would take for rich text escaped.
QString PlainToolTip(const QString& text);
