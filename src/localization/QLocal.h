#pragma once
// The language file, the language sources and the localizer base: what a window's localizer and the
// start-up need to know which languages there are, which one is active and what its file says.

#include "localization/MemIniFile.h"
#include "localization/QLocalUtils.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TQCustomLocalizer;
class TQCustomLanguageSource;

// One language file in memory. Reads decode the stored value form; every write goes to disk at once.
class TQLanguageFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;

    // The decoded value; a missing section or key gives the default, decoded the same way.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Stores the text in the stored value form, then writes the whole file.
    void WriteString(const QString& section, const QString& key, const QString& text);
    // Appends "key=value" for each key of the section in file order: a key met twice stands once, at
    // its first place, with its last value; keys whose value decodes to empty text are left out.
    void ReadSectionValues(const QString& section, QStringList& list) const;
    // Removes the section (nothing when there is none), then writes the whole file.
    void EraseSection(const QString& section);
};

// Reading direction of a language ("General Settings" BiDiMode).
enum TBiDiMode : int {
    bdLeftToRight = 0,
    bdRightToLeft = 1,
    bdRightToLeftNoAlign = 2,
    bdRightToLeftReadingOnly = 3
};

// LanguageName, BiDiMode and FontCharSet of the active language ("General Settings"), or the stored
// values while no language is active.
class TQLanguageSettings {
public:
    // Raises EQLocalError without a source.
    explicit TQLanguageSettings(TQCustomLanguageSource* source);
    virtual ~TQLanguageSettings() = default;

    virtual QString GetLanguageName() const;
    // The setters complete the settings' interface that a derived source may override; the program
    // reads the settings only, tests set them.
    virtual void SetLanguageName(const QString& value);
    virtual int GetBiDiMode() const;
    virtual void SetBiDiMode(int value);
    virtual int GetFontCharSet() const;
    virtual void SetFontCharSet(int value);

    // Copies the other's current BiDiMode and FontCharSet (as its getters give them), not its name.
    void Assign(const TQLanguageSettings& other);

private:
    QString ReadGeneral(const QString& key, const QString& defaultValue) const;
    void WriteGeneral(const QString& key, const QString& value);
    bool StoresLocally() const;

    TQCustomLanguageSource* m_source;
    QString m_languageName;
    int m_biDiMode = bdLeftToRight;
    int m_fontCharSet = DEFAULT_CHARSET;
};

// One entry of a source's language list. Name and file are kept apart, so a display name holding
// "=" still opens its own file.
struct TQLanguageEntry {
    QString Name;
    QString FileName;
};

using TQLangChangingEvent = std::function<void(QObject* sender, int languageIndex, bool& allowChange)>;
using TQNotifyEvent = std::function<void(QObject* sender)>;

// The languages, the active one, its current section and the registered localizers. Its own storage
// reads nothing and refuses every write.
class TQCustomLanguageSource : public QObject {
    Q_OBJECT
public:
    explicit TQCustomLanguageSource(QObject* owner = nullptr);
    ~TQCustomLanguageSource() override;

    // While the owner builds its design, SetActiveLanguage only remembers the index; Loaded applies it
    // and arms the change notifications.
    // (The program's windows load through BuildForm, which needs no call; tests drive it directly.)
    void BeginLoad() { m_loading = true; }
    void Loaded();
    bool IsLoading() const { return m_loading; }

    int ActiveLanguage() const { return m_activeLanguage; }
    void SetActiveLanguage(int index);

    const std::vector<TQLanguageEntry>& Languages() const { return m_languages; }
    int LanguageCount() const { return static_cast<int>(m_languages.size()); }
    // Replaces the list; no language is active afterwards.
    void SetLanguages(const std::vector<TQLanguageEntry>& languages);
    // Appends one language (the start-up scan adds the installed files this way).
    void AddLanguage(const QString& name, const QString& fileName);

    QString OriginalName() const { return m_originalName; }
    // OriginalName for -1, else the entry's display name.
    QString GetLanguageName(int index) const;
    // "" for -1, else the entry's own file.
    QString GetLanguageFileName(int index) const;

    TQLanguageSettings& ActiveSettings() { return *m_settings; }
    const TQLanguageSettings& ActiveSettings() const { return *m_settings; }

    TQLangChangingEvent OnLanguageChanging;
    TQNotifyEvent OnLanguageChanged;

    // Adds a localizer once; with immediate set and a language active, localizes it at once.
    void RegisterLocalizer(TQCustomLocalizer* localizer, bool localizeNow);
    void UnregisterLocalizer(TQCustomLocalizer* localizer);
    // Whether the source still reaches the localizer (tests check the unregistering).
    bool IsRegistered(const TQCustomLocalizer* localizer) const { return m_localizers.contains(localizer); }
    // Localize of every registered localizer, in registration order.
    void LocalizeAll();

    virtual void DoLanguageChanging(int index, bool& allow);
    virtual void DoLanguageChanged();
    virtual void OpenLanguage() {}
    virtual void CloseLanguage() {}
    virtual QString GetSection() const { return m_section; }
    virtual bool IsReadOnly() const { return true; }
    virtual void SetSection(const QString& section) { m_section = section; }
    virtual QString ReadString(const QString& key, const QString& defaultValue) const;
    virtual void WriteString(const QString& key, const QString& text);
    virtual void ReadSection(QStringList* list) const {}
    virtual void WriteSection(QStringList* list);
    virtual void EraseSection();
    virtual void Clear();

protected:
    void CheckWritable() const;

private:
    void CheckIndex(int index) const;

    int m_activeLanguage = -1;
    int m_loadedIndex = -1;
    bool m_loading = false;
    bool m_armed = false;
    QList<TQCustomLocalizer*> m_localizers;
    QString m_originalName = QStringLiteral("Original");
    std::vector<TQLanguageEntry> m_languages;
    QString m_section;
    std::unique_ptr<TQLanguageSettings> m_settings;
};

// A source whose languages are files.
class TQFileLanguageSource : public TQCustomLanguageSource {
    Q_OBJECT
public:
    using TQCustomLanguageSource::TQCustomLanguageSource;

    QString DefaultFileExt = QStringLiteral("lng");
    // The file to open for a language: its listed file, unchanged.
    virtual QString GetFileName(int index) const { return GetLanguageFileName(index); }
};

// What every localizer is to its source: it is told before and after a change of language and asked
// to apply the active one.
class TQCustomLocalizer : public QObject {
    Q_OBJECT
public:
    explicit TQCustomLocalizer(QObject* owner);
    ~TQCustomLocalizer() override;

    TQCustomLanguageSource* Source() const { return m_source; }
    void SetSource(TQCustomLanguageSource* source);

    bool ClearBeforeSave = false;
    TQLangChangingEvent OnLanguageChanging;
    TQNotifyEvent OnLanguageChanged;

    virtual void Localize() = 0;
    virtual void Save();
    virtual void DoLanguageChanging(int index, bool& allow);
    virtual void DoLanguageChanged();
    virtual void CleanSections(QObject* component) = 0;

protected:
    bool Destroying() const { return m_destroying; }
    void SetDestroying() { m_destroying = true; }

private:
    QPointer<TQCustomLanguageSource> m_source;
    QMetaObject::Connection m_sourceConnection;
    bool m_destroying = false;
};
