#pragma once
// The localizer of one window. It keeps the window's design texts in Originals, applies the active
// language's section (named after the window) to the window and its named objects, and gives the
// design texts back when no language is active.
//
// Every named object below the window belongs to the window directly, whatever widget or menu holds
// it: keys are "lblPosition.Caption", never a chain of parent names. Names match without regard to
// case; Qt's internal objects ("qt_...") and windows with a localizer of their own are left alone.

#include "localization/QLocal.h"

#include <QHash>
#include <QList>
#include <functional>

enum TQSaveOption { soSaveEmpty = 0x1, soIgnoreDependencyIfEmpty = 0x2, soIncludeFrames = 0x4 };

using TQPropProcessingEvent = std::function<void(QObject* sender, QObject* object, const QString& propName,
                                                 QString& value, bool& allow)>;
using TQPropProcessedEvent =
    std::function<void(QObject* sender, QObject* object, const QString& propName, const QString& value)>;
using TQPropBeforeLocalize = std::function<void(QObject* sender, QString& section)>;

class TQFormLocalizer : public TQCustomLocalizer {
    Q_OBJECT
public:
    // Raises EQLocalError without an owner, or when the owner already holds a form localizer.
    explicit TQFormLocalizer(QObject* owner);
    ~TQFormLocalizer() override;

    QObject* Owner() const { return parent(); }

    // With a language active, the names dropped get their design texts back and the names added have
    // their current texts kept in Originals; the section is not applied again.
    void SetPropNames(const QStringList& names);
    QStringList Originals;
    void SetExcluded(const QStringList& list);
    int SaveOptions = 0;

    TQPropProcessingEvent OnPropertyLocalizing;
    TQPropProcessedEvent OnPropertyLocalized;
    TQPropProcessingEvent OnPropertySaving;
    TQPropProcessedEvent OnPropertySaved;
    TQPropBeforeLocalize OnBeforeLocalize;

    void Localize() override;
    void Save() override;
    void DoLanguageChanging(int index, bool& allow) override;
    void DoLanguageChanged() override;
    void CleanSections(QObject* component) override;
    virtual void LocalizeSection(const QString& section);
    virtual void SaveSection(const QString& section);

    // The object a key names, with the key cut down to its property path; null when the key names
    // nothing this localizer translates.
    QObject* FindKeyObject(QString& key) const;
    // The window's named objects, in tree order.
    QList<QObject*> Components() const;
    // The named object of the window, without regard to case; null when none.
    QObject* FindComponent(const QString& name) const;

    // The value a property path has on an object (comma text for lists), as a language file holds it.
    static QString GetPropertyValue(QObject* object, QObject* root, const QString& path);
    void SetPropertyValue(QObject* object, const QString& path, const QString& text);

    // The character set last applied (fonts take none on this platform; kept for the code page, and
    // read by the tests).
    int AppliedCharset() const { return m_appliedCharset; }

    void StoreOriginals();
    void RestoreOriginals(const QStringList& names, bool remove);

protected:
    virtual void DoPropertyLocalizing(QObject* object, const QString& propName, QString& value, bool& allow);
    virtual void DoPropertyLocalized(QObject* object, const QString& propName, const QString& value);
    virtual void DoPropertySaving(QObject* object, const QString& propName, QString& value, bool& allow);
    virtual void DoPropertySaved(QObject* object, const QString& propName, const QString& value);

private:
    // The window's named objects by case-folded name (the first in tree order of each name), made once
    // for a whole pass over a section: finding each key's object by walking the window again would cost
    // keys times objects.
    using ComponentIndex = QHash<QString, QObject*>;
    ComponentIndex IndexComponents() const;
    QObject* FindKeyObject(QString& key, const ComponentIndex& components) const;
    void LocalizeProperty(QObject* object, const QString& path, const QStringList& names,
                          const QString& value);
    void ApplySettings(int charset, int biDiMode);
    // Calls visit(component, property path, key, value) for every entry of names that holds a text on
    // the owner or one of its components; a visit that answers false ends that component's entries.
    using CollectVisitor = std::function<bool(QObject*, const QString&, const QString&, QString)>;
    void Collect(const QStringList& names, const CollectVisitor& visit);

    QStringList m_propNames{QStringLiteral("Caption"), QStringLiteral("Hint")};
    QStringList m_excluded;
    int m_appliedCharset = DEFAULT_CHARSET;
};
