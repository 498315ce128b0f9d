/*
 * Puts the texts of a language source's active language onto a window's named objects, and brings
 * back or saves the design texts. A key such as "Button1.Caption" goes through FindKeyObject to an
 * object from an index of the owner's named descendants, and the rest of the key becomes a
 * property path read and written through FindLocalProperty. Moving from no language to a language
 * first records the design texts in Originals, encoded. Moving back to no language restores and
 * removes them, and LocalizeSection also reapplies them for keys the section lacks. Saving walks
 * the same objects through Collect and writes each key through the source.
 */
#include "localization/QFormLocal.h"

#include "localization/LocalProperties.h"
#include "localization/QLocalRConsts.h"

#include <QSet>
#include <QWidget>
#include <algorithm>

namespace {

// Fills the "%s" of a pattern in order.
QString FormatS(const char* pattern, const QStringList& values) {
    QString out;
    const QString text = QString::fromLatin1(pattern);
    qsizetype from = 0;
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0) break;
        out += text.mid(from, at - from) + value;
        from = at + 2;
    }
    return out + text.mid(from);
}

// Runs in the initializer list, so a null owner, or an owner that already has a localizer among
// its direct children, throws before the base class is built.
QObject* CheckOwner(QObject* owner) {
    if (!owner) throw EQLocalError(QString::fromLatin1(QLocalRConsts::SOwnerNotSpecified));
    for (QObject* child : owner->children())
        if (qobject_cast<TQFormLocalizer*>(child))
            throw EQLocalError(FormatS(QLocalRConsts::SAlreadyContainsInstance,
                                       {owner->objectName(), QStringLiteral("TQFormLocalizer")}));
    return owner;
}

// Another window with a localizer of its own is not part of this one.
bool IsOtherForm(const QObject* object) {
    // Looks only at direct children.
    for (const QObject* child : object->children())
        if (child && qobject_cast<const TQFormLocalizer*>(child)) return true;
    return false;
}

// Pre-order walk. Unnamed objects and those named "qt_..." are left out but their children are
// still walked, while an object with its own localizer is skipped with its whole subtree.
void CollectComponents(const QObject* parent, QList<QObject*>& out) {
    for (QObject* child : parent->children()) {
        if (!child || IsOtherForm(child)) continue; // null while a parent deletes its children
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) out += child;
        CollectComponents(child, out);
    }
}

// Must be called inside a catch handler, since "throw;" rethrows the current exception. The
// handlers are tried in order, so the first listed type that matches decides the type rethrown.
// Key "Button1.Caption" with message "X" becomes "Button1.Caption:\r\nX"; a type not listed passes
// on unchanged.
[[noreturn]] void RethrowWithKey(const QString& key) {
    try {
        throw;
    } catch (const EQLocalError& e) {
        throw EQLocalError(key + QLatin1String(":\r\n") + e.Message());
    } catch (const EConvertError& e) {
        throw EConvertError(key + QLatin1String(":\r\n") + e.Message());
    } catch (const EInOutError& e) {
        throw EInOutError(key + QLatin1String(":\r\n") + e.Message());
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(key + QLatin1String(":\r\n") + e.Message());
    } catch (const Exception& e) {
        throw Exception(key + QLatin1String(":\r\n") + e.Message());
    } catch (const std::exception& e) {
        throw Exception(key + QLatin1String(":\r\n") + QString::fromLocal8Bit(e.what()));
    }
}

Qt::LayoutDirection DirectionOf(int biDiMode) {
    // Qt has no "right to left without alignment" nor "reading order only": the first mirrors like
    // right to left, the second leaves the layout alone and lets the text run by its own direction.
    return biDiMode == bdRightToLeft || biDiMode == bdRightToLeftNoAlign ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace

TQFormLocalizer::TQFormLocalizer(QObject* owner) : TQCustomLocalizer(CheckOwner(owner)) {}

// Marks the localizer as destroying so that LocalizeSection returns at once from here on.
TQFormLocalizer::~TQFormLocalizer() {
    SetDestroying();
}

// With a language active, names dropped from the list get their design texts back and leave
// Originals. The current texts of added names are recorded into Originals so they can be restored
// later.
void TQFormLocalizer::SetPropNames(const QStringList& names) {
    if (&names == &m_propNames) return;
    if (Source() && Source()->ActiveLanguage() >= 0) {
        QStringList dropped, added;
        for (const QString& n : m_propNames)
            if (!ListContains(names, n)) dropped += n;
        for (const QString& n : names)
            if (!ListContains(m_propNames, n)) added += n;
        RestoreOriginals(dropped, true);
        Collect(added, [this](QObject*, const QString&, const QString& key, const QString& value) {
            ListSetValue(Originals, key, EncodeLanguageValue(value));
            return true;
        });
    }
    m_propNames = names;
}

// Localizes again at once so the new exclusions take effect.
void TQFormLocalizer::SetExcluded(const QStringList& list) {
    if (&list == &m_excluded) return;
    m_excluded = list;
    Localize();
}

QList<QObject*> TQFormLocalizer::Components() const {
    QList<QObject*> out;
    if (Owner()) CollectComponents(Owner(), out);
    return out;
}

// The first object in pre-order whose name matches without regard to case.
QObject* TQFormLocalizer::FindComponent(const QString& name) const {
    if (name.isEmpty() || !Owner()) return nullptr;
    for (QObject* c : Components())
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// Keeps the first object of each case-folded name, the same one FindComponent returns.
TQFormLocalizer::ComponentIndex TQFormLocalizer::IndexComponents() const {
    ComponentIndex index;
    if (!Owner()) return index;
    for (QObject* c : Components()) {
        const QString name = c->objectName().toCaseFolded();
        if (!index.contains(name)) index.insert(name, c);
    }
    return index;
}

QObject* TQFormLocalizer::FindKeyObject(QString& key) const {
    return FindKeyObject(key, IndexComponents());
}

// Rewrites key in place into the property path. "Button1.Caption" finds Button1 and leaves
// "Caption". For "Caption" the segment is empty, so the window itself is the object. With
// "Panel1.Button1.Caption" the path left is "Button1.Caption", because only the first segment is
// looked up. The result is null when a segment is excluded or the remaining path is not in
// m_propNames.
QObject* TQFormLocalizer::FindKeyObject(QString& key, const ComponentIndex& components) const {
    QObject* object = Owner();
    for (;;) {
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        const QString segment = dot >= 0 ? key.left(dot) : QString();
        if (ListContains(m_excluded, segment)) return nullptr;
        // Only the window owns components; below a component the rest is a property path.
        QObject* component =
            object == Owner() && !segment.isEmpty() ? components.value(segment.toCaseFolded()) : nullptr;
        if (!component) break;
        object = component;
        key = key.mid(dot + 1);
    }
    return ListContains(m_propNames, key) ? object : nullptr;
}

// The part before the first dot names the property, and the rest names an item property.
// "Columns.Caption" joins the Caption of every column that has one into comma text. A String
// property with a rest, or an unknown property, gives empty.
QString TQFormLocalizer::GetPropertyValue(QObject* object, QObject* root, const QString& path) {
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    const QString head = dot >= 0 ? path.left(dot) : path;
    const QString rest = dot >= 0 ? path.mid(dot + 1) : QString();
    const auto property = FindLocalProperty(object, root, head);
    if (!property) return QString();
    switch (property->Kind) {
    case TQPropKind::String:
        return rest.isEmpty() ? property->Get() : QString();
    case TQPropKind::Strings:
    case TQPropKind::TreeNodes:
        return property->Get();
    case TQPropKind::Collection: {
        QStringList values;
        for (int i = 0; i < property->Count(); ++i)
            if (const auto v = property->ItemGet(i, rest)) values += *v;
        return JoinCommaText(values);
    }
    }
    return QString();
}

// For a collection, the comma text is split and items are set by position; surplus texts are
// ignored, and items lacking the property, or empty without soSaveEmpty, are left alone.
void TQFormLocalizer::SetPropertyValue(QObject* object, const QString& path, const QString& text) {
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    const QString head = dot >= 0 ? path.left(dot) : path;
    const QString rest = dot >= 0 ? path.mid(dot + 1) : QString();
    const auto property = FindLocalProperty(object, Owner(), head);
    if (!property) return;
    const bool saveEmpty = SaveOptions & soSaveEmpty;
    switch (property->Kind) {
    case TQPropKind::String:
        // A text that is empty in the design stays empty: the window does not show it.
        if (rest.isEmpty() && (saveEmpty || !property->Get().isEmpty())) property->Set(text);
        break;
    case TQPropKind::Strings:
    case TQPropKind::TreeNodes:
        property->Set(text);
        break;
    case TQPropKind::Collection: {
        const QStringList items = SplitCommaText(text);
        const int count = property->Count();
        for (int i = 0; i < count && i < items.size(); ++i) {
            const auto current = property->ItemGet(i, rest);
            if (!current || (!saveEmpty && current->isEmpty())) continue;
            property->ItemSet(i, rest, items[i]);
        }
        break;
    }
    }
}

// The path must be one of names; the localizing handler may change the text or veto it, and the
// localized handler runs only when the text was set.
void TQFormLocalizer::LocalizeProperty(QObject* object, const QString& path, const QStringList& names,
                                       const QString& value) {
    if (!object || !ListContains(names, path)) return;
    QString text = value;
    bool allow = true;
    DoPropertyLocalizing(object, path, text, allow);
    if (!allow) return;
    SetPropertyValue(object, path, text);
    DoPropertyLocalized(object, path, text);
}

void TQFormLocalizer::Localize() {
    QString section = Owner() ? Owner()->objectName() : QString();
    if (OnBeforeLocalize) OnBeforeLocalize(this, section);
    LocalizeSection(section);
}

// With no active language, or an index past LanguageCount, the window gets the default settings
// and all design texts back, and Originals is emptied.
void TQFormLocalizer::LocalizeSection(const QString& section) {
    if (Destroying()) return;
    TQCustomLanguageSource* source = Source();
    if (!source || source->ActiveLanguage() < 0 || source->ActiveLanguage() >= source->LanguageCount()) {
        ApplySettings(DEFAULT_CHARSET, bdLeftToRight);
        RestoreOriginals(m_propNames, true);
        return;
    }
    ApplySettings(source->ActiveSettings().GetFontCharSet(), source->ActiveSettings().GetBiDiMode());
    source->SetSection(section);
    QStringList values;
    source->ReadSection(&values);

    // Keys the section lacks show their design texts again.
    const ComponentIndex components = IndexComponents();
    QSet<QString> present;
    present.reserve(values.size());
    for (const QString& line : values) present.insert(ListName(line).toCaseFolded());
    // Loops over a copy, so changes to Originals during localizing do not disturb the loop.
    for (const QString& original : QStringList(Originals)) {
        QString path = ListName(original);
        if (present.contains(path.toCaseFolded())) continue;
        if (QObject* object = FindKeyObject(path, components))
            LocalizeProperty(object, path, m_propNames, DecodeLanguageValue(ListValue(original)));
    }
    for (const QString& line : values) {
        const QString key = ListName(line);
        // A key excluded as a whole is skipped here; excluded leading segments are caught in
        // FindKeyObject.
        if (ListContains(m_excluded, key)) continue;
        QString path = key;
        QObject* object = FindKeyObject(path, components);
        if (!object) continue;
        // Any error is rethrown with the key in front of its message, so the failing line can be
        // found.
        try {
            LocalizeProperty(object, path, m_propNames, ListValue(line));
        } catch (...) {
            RethrowWithKey(key);
        }
    }
}

// The character set is only recorded. The direction is set on the owner and every collected
// widget; both bdRightToLeft and bdRightToLeftNoAlign mirror.
void TQFormLocalizer::ApplySettings(int charset, int biDiMode) {
    // Fonts carry no character set here: a font of its own on each widget would only break the
    // inheritance of the window's font. The reading direction goes to every widget of the window.
    m_appliedCharset = charset;
    const Qt::LayoutDirection direction = DirectionOf(biDiMode);
    if (auto* w = qobject_cast<QWidget*>(Owner())) w->setLayoutDirection(direction);
    for (QObject* c : Components())
        if (auto* w = qobject_cast<QWidget*>(c)) w->setLayoutDirection(direction);
}

// Visits the owner first, then its components, skipping objects whose component path is excluded.
// Values blank after TrimControls are skipped unless soSaveEmpty is set, and so are empty keys. A
// visitor returning false stops only the remaining names of that object.
void TQFormLocalizer::Collect(const QStringList& names, const CollectVisitor& visit) {
    QObject* root = Owner();
    if (!root) return;
    QList<QObject*> objects{root};
    objects += Components();
    for (QObject* object : objects) {
        if (ListContains(m_excluded, GetComponentPath(object, root))) continue;
        for (const QString& name : names) {
            const QString value = GetPropertyValue(object, root, name);
            if (!(SaveOptions & soSaveEmpty) && TrimControls(value).isEmpty()) continue;
            const QString key = GetPropertyKey(object, root, name);
            if (key.isEmpty()) continue;
            if (!visit(object, name, key, value)) break;
        }
    }
}

// Rebuilds Originals from scratch with the current, encoded texts.
void TQFormLocalizer::StoreOriginals() {
    if (!Owner()) return;
    Originals.clear();
    Collect(m_propNames, [this](QObject*, const QString&, const QString& key, const QString& value) {
        ListSetValue(Originals, key, EncodeLanguageValue(value));
        return true;
    });
}

// Entries whose object no longer resolves, or whose path is not among names, stay in Originals.
// With remove set, an applied entry is taken out and the index is not advanced.
void TQFormLocalizer::RestoreOriginals(const QStringList& names, bool remove) {
    if (!Owner() || names.isEmpty()) return;
    const ComponentIndex components = IndexComponents();
    for (int i = 0; i < Originals.size();) {
        QString path = ListName(Originals[i]);
        QObject* object = FindKeyObject(path, components);
        if (object && ListContains(names, path)) {
            LocalizeProperty(object, path, names, DecodeLanguageValue(ListValue(Originals[i])));
            if (remove) {
                Originals.removeAt(i);
                continue;
            }
        }
        ++i;
    }
}

// Records the design texts only when moving from no language to a language, so translated texts
// are never stored as originals.
void TQFormLocalizer::DoLanguageChanging(int index, bool& allow) {
    TQCustomLocalizer::DoLanguageChanging(index, allow);
    if ((!Source() || Source()->ActiveLanguage() == -1) && index >= 0) StoreOriginals();
}

// Design texts come back before the base class reports the change.
void TQFormLocalizer::DoLanguageChanged() {
    if (!Source() || Source()->ActiveLanguage() == -1) RestoreOriginals(m_propNames, true);
    TQCustomLocalizer::DoLanguageChanged();
}

// The section is set to the owner's name before the base save, then the window's own keys are
// written.
void TQFormLocalizer::Save() {
    if (!Owner()) return;
    if (Source()) Source()->SetSection(Owner()->objectName());
    TQCustomLocalizer::Save();
    SaveSection(Owner()->objectName());
}

// An empty section means the owner's name. The section is set before every write, and value is a
// copy that the saving handler may change. A veto stops the remaining names of that object.
void TQFormLocalizer::SaveSection(const QString& section) {
    TQCustomLanguageSource* source = Source();
    if (!source || source->ActiveLanguage() < 0 || !Owner()) return;
    const QString target = section.isEmpty() ? Owner()->objectName() : section;
    Collect(m_propNames,
            [this, source, &target](QObject* object, const QString& prop, const QString& key, QString value) {
                source->SetSection(target);
                bool allow = true;
                DoPropertySaving(object, prop, value, allow);
                if (!allow) return false;
                source->WriteString(key, value);
                DoPropertySaved(object, prop, value);
                return true;
            });
}

// For each language, rewrites the component's section sorted by key without regard to case. The
// stable sort keeps duplicates in order. Only keys whose first segment is a component found on the
// window, or the window itself, are kept; a key without a dot counts as the window's, and
// "OldButton.Caption" with no OldButton is dropped. The active language is put back even when an
// error is thrown.
void TQFormLocalizer::CleanSections(QObject* component) {
    TQCustomLanguageSource* source = Source();
    if (!source || !component) return;
    const int remembered = source->ActiveLanguage();
    try {
        for (int index = 0; index < source->LanguageCount(); ++index) {
            source->SetActiveLanguage(index);
            source->SetSection(component->objectName());
            QStringList list;
            source->ReadSection(&list);
            std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            source->EraseSection();
            QStringList kept;
            for (const QString& line : list) {
                const QString key = ListName(line);
                const qsizetype dot = key.indexOf(QLatin1Char('.'));
                const QString first = dot >= 0 ? key.left(dot) : Owner()->objectName();
                if (ListContains(m_excluded, first)) continue;
                if (!FindComponent(first) && first.compare(Owner()->objectName(), Qt::CaseInsensitive) != 0)
                    continue;
                kept += line;
            }
            source->WriteSection(&kept);
        }
    } catch (...) {
        source->SetActiveLanguage(remembered);
        throw;
    }
    source->SetActiveLanguage(remembered);
}

// Each Do... method calls its handler only when one is assigned.
void TQFormLocalizer::DoPropertyLocalizing(QObject* object, const QString& propName, QString& value,
                                           bool& allow) {
    if (OnPropertyLocalizing) OnPropertyLocalizing(this, object, propName, value, allow);
}

void TQFormLocalizer::DoPropertyLocalized(QObject* object, const QString& propName, const QString& value) {
    if (OnPropertyLocalized) OnPropertyLocalized(this, object, propName, value);
}

void TQFormLocalizer::DoPropertySaving(QObject* object, const QString& propName, QString& value,
                                       bool& allow) {
    if (OnPropertySaving) OnPropertySaving(this, object, propName, value, allow);
}

void TQFormLocalizer::DoPropertySaved(QObject* object, const QString& propName, const QString& value) {
    if (OnPropertySaved) OnPropertySaved(this, object, propName, value);
}
