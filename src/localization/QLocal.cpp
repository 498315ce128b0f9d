/*
 * Implements the language file's reads and writes, the settings that go through the source's
 * shared current section, the source's language list and switching, and the localizer base's link
 * to its source. A switch in SetActiveLanguage runs in this order: close the old language, send
 * the changing notice (localizers first, then the source's own event, which may refuse), set the
 * index, open the new language, localize every localizer, then send the changed notice. While the
 * source is loading, a switch only remembers the index, and Loaded applies it later. A localizer
 * joins a source through SetSource and leaves when it is destroyed.
 */
#include "localization/QLocal.h"

#include "localization/QLocalRConsts.h"

#include <QHash>
#include <algorithm>

namespace {
// The section that ReadGeneral and WriteGeneral borrow for the language-wide values.
const QString kGeneralSettings = QStringLiteral("General Settings");

// Replaces every "%d" with the number, e.g. "Index out of bounds (%d)" with 5 gives "Index out of
// bounds (5)".
QString Format(const char* pattern, int value) {
    return QString::fromLatin1(pattern).replace(QLatin1String("%d"), QString::number(value));
}
} // namespace

// ---- TQLanguageFile ----

QString TQLanguageFile::ReadString(const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    // The default goes through the same decoding as a stored value, so callers pass it in stored
    // form.
    const auto raw = ReadRaw(section, key);
    return DecodeLanguageValue(raw ? *raw : defaultValue, CodePage());
}

// Every single write rewrites the whole file on disk.
void TQLanguageFile::WriteString(const QString& section, const QString& key, const QString& text) {
    WriteRaw(section, key, EncodeLanguageValue(text));
    UpdateFile();
}

void TQLanguageFile::ReadSectionValues(const QString& section, QStringList& list) const {
    const Section* found = FindSection(section);
    if (!found) return;
    // One pass: each key keeps its first place and takes the raw value of its last line. A section
    // of many thousand keys costs no more than reading them.
    struct Pair {
        const QString* Key;
        const QString* Raw;
    };
    std::vector<Pair> pairs;
    QHash<QString, qsizetype> at;
    // Pointers into Entries stay valid because the section is not changed during this pass.
    for (const Entry& e : found->Entries) {
        if (!e.HasKey) continue;
        // Keys match case-folded: "Caption=A" then "caption=B" give one entry, spelled "Caption",
        // with the value B.
        const QString folded = e.Key.toCaseFolded();
        const auto it = at.constFind(folded);
        if (it == at.cend()) {
            at.insert(folded, static_cast<qsizetype>(pairs.size()));
            pairs.push_back({&e.Key, &e.Raw});
        } else {
            pairs[static_cast<std::size_t>(*it)].Raw = &e.Raw;
        }
    }
    list.reserve(list.size() + static_cast<qsizetype>(pairs.size()));
    for (const Pair& p : pairs) {
        const QString value = DecodeLanguageValue(*p.Raw, CodePage());
        // Keys whose value decodes to empty text are dropped here, after the last value was
        // chosen.
        if (!value.isEmpty()) list += *p.Key + QLatin1Char('=') + value;
    }
}

void TQLanguageFile::EraseSection(const QString& section) {
    RemoveSection(section);
    UpdateFile();
}

// ---- TQLanguageSettings ----

TQLanguageSettings::TQLanguageSettings(TQCustomLanguageSource* source) : m_source(source) {
    if (!source) throw EQLocalError(QString::fromLatin1(QLocalRConsts::SSourceNotSpecified));
}

QString TQLanguageSettings::ReadGeneral(const QString& key, const QString& defaultValue) const {
    // The source has one current section for everybody: borrow it and give it back, also on error.
    const QString previous = m_source->GetSection();
    m_source->SetSection(kGeneralSettings);
    try {
        const QString value = m_source->ReadString(key, defaultValue);
        m_source->SetSection(previous);
        return value;
    } catch (...) {
        m_source->SetSection(previous);
        throw;
    }
}

void TQLanguageSettings::WriteGeneral(const QString& key, const QString& value) {
    const QString previous = m_source->GetSection();
    m_source->SetSection(kGeneralSettings);
    try {
        m_source->WriteString(key, value);
    } catch (...) {
        m_source->SetSection(previous);
        throw;
    }
    m_source->SetSection(previous);
}

// Values stay in the members while no language is active or the source cannot be written.
bool TQLanguageSettings::StoresLocally() const {
    return m_source->ActiveLanguage() < 0 || m_source->IsReadOnly();
}

QString TQLanguageSettings::GetLanguageName() const {
    if (m_source->ActiveLanguage() < 0) return QString::fromLatin1(QLocalRConsts::SDefaultLanguageName);
    return ReadGeneral(QStringLiteral("LanguageName"), QString());
}

void TQLanguageSettings::SetLanguageName(const QString& value) {
    // Setters are ignored while the source loads its design, so stored values cannot overwrite the
    // file during loading.
    if (m_source->IsLoading()) return;
    if (StoresLocally())
        m_languageName = value;
    else
        WriteGeneral(QStringLiteral("LanguageName"), value);
}

int TQLanguageSettings::GetBiDiMode() const {
    if (m_source->ActiveLanguage() < 0) return m_biDiMode;
    bool ok = false;
    // Surrounding blanks are ignored: " 2 " gives 2, while "7" or "x" give bdLeftToRight.
    const int mode = ReadGeneral(QStringLiteral("BiDiMode"), QStringLiteral("0")).trimmed().toInt(&ok);
    return ok && mode >= bdLeftToRight && mode <= bdRightToLeftReadingOnly ? mode : bdLeftToRight;
}

void TQLanguageSettings::SetBiDiMode(int value) {
    if (m_source->IsLoading()) return;
    if (StoresLocally())
        m_biDiMode = value;
    else
        WriteGeneral(QStringLiteral("BiDiMode"), QString::number(value));
}

int TQLanguageSettings::GetFontCharSet() const {
    if (m_source->ActiveLanguage() < 0) return m_fontCharSet;
    return CharsetFromName(ReadGeneral(QStringLiteral("FontCharSet"), QStringLiteral("DEFAULT_CHARSET")));
}

void TQLanguageSettings::SetFontCharSet(int value) {
    if (m_source->IsLoading()) return;
    if (StoresLocally())
        m_fontCharSet = value;
    else
        WriteGeneral(QStringLiteral("FontCharSet"), CharsetToName(value));
}

// Both values are read through the other's getters, then stored in this object's members. This
// object's getters return those members only while its source has no active language.
void TQLanguageSettings::Assign(const TQLanguageSettings& other) {
    const int mode = other.GetBiDiMode();
    const int charset = other.GetFontCharSet();
    m_biDiMode = mode;
    m_fontCharSet = charset;
}

// ---- TQCustomLanguageSource ----

TQCustomLanguageSource::TQCustomLanguageSource(QObject* owner)
    : QObject(owner), m_settings(std::make_unique<TQLanguageSettings>(this)) {}

TQCustomLanguageSource::~TQCustomLanguageSource() {
    // Derived sources close their file themselves; the localizers hear of the end through destroyed().
    m_localizers.clear();
}

// Loading is cleared first so SetActiveLanguage really switches. A remembered index outside the
// list is dropped: with two languages, a remembered 3 changes nothing.
void TQCustomLanguageSource::Loaded() {
    m_loading = false;
    if (m_loadedIndex >= -1 && m_loadedIndex < LanguageCount()) SetActiveLanguage(m_loadedIndex);
}

// -1 is valid and means no language. With three languages the valid range is -1 to 2.
void TQCustomLanguageSource::CheckIndex(int index) const {
    if (index < -1 || index > LanguageCount() - 1)
        throw EQLocalError(Format(QLocalRConsts::SIndexOutOfBounds, index));
}

// m_armed starts false and is cleared again by loading, so the first switch after construction or
// loading runs without the changing and changed notices.
void TQCustomLanguageSource::SetActiveLanguage(int index) {
    if (m_loading) {
        m_loadedIndex = index;
        m_armed = false;
        return;
    }
    CheckIndex(index);
    // Choosing the active index again only arms the notices.
    if (index == m_activeLanguage) {
        m_armed = true;
        return;
    }
    if (m_activeLanguage >= 0) CloseLanguage();
    if (m_armed) {
        bool allow = true;
        DoLanguageChanging(index, allow);
        if (!allow) return;
    }
    m_activeLanguage = index;
    if (index >= 0) OpenLanguage();
    // Runs for -1 as well, so the localizers give their design texts back.
    LocalizeAll();
    if (m_armed) DoLanguageChanged();
    m_armed = true;
}

void TQCustomLanguageSource::SetLanguages(const std::vector<TQLanguageEntry>& languages) {
    m_languages = languages;
    // -1 always passes CheckIndex, so replacing the list cannot throw.
    SetActiveLanguage(-1);
}

void TQCustomLanguageSource::AddLanguage(const QString& name, const QString& fileName) {
    m_languages.push_back({name, fileName});
}

QString TQCustomLanguageSource::GetLanguageName(int index) const {
    CheckIndex(index);
    return index < 0 ? m_originalName : m_languages[index].Name;
}

QString TQCustomLanguageSource::GetLanguageFileName(int index) const {
    CheckIndex(index);
    return index < 0 ? QString() : m_languages[index].FileName;
}

void TQCustomLanguageSource::RegisterLocalizer(TQCustomLocalizer* localizer, bool localizeNow) {
    // A null localizer or one already in the list is ignored, so it is never localized twice in
    // one pass.
    if (!localizer || m_localizers.contains(localizer)) return;
    m_localizers.append(localizer);
    if (m_activeLanguage >= 0 && localizeNow) localizer->Localize();
}

void TQCustomLanguageSource::UnregisterLocalizer(TQCustomLocalizer* localizer) {
    m_localizers.removeAll(localizer);
}

void TQCustomLanguageSource::LocalizeAll() {
    // A copy: a localizer may register or leave while it localizes.
    const QList<TQCustomLocalizer*> localizers = m_localizers;
    // The contains check skips a localizer that left the list earlier in this pass.
    for (TQCustomLocalizer* localizer : localizers)
        if (m_localizers.contains(localizer)) localizer->Localize();
}

void TQCustomLanguageSource::DoLanguageChanging(int index, bool& allow) {
    const QList<TQCustomLocalizer*> localizers = m_localizers;
    for (TQCustomLocalizer* localizer : localizers) {
        bool scratch = true; // localizers are told, they cannot refuse
        localizer->DoLanguageChanging(index, scratch);
    }
    // The source's own event runs last and is the only one that can refuse the change.
    if (OnLanguageChanging) OnLanguageChanging(this, index, allow);
}

void TQCustomLanguageSource::DoLanguageChanged() {
    const QList<TQCustomLocalizer*> localizers = m_localizers;
    for (TQCustomLocalizer* localizer : localizers) localizer->DoLanguageChanged();
    if (OnLanguageChanged) OnLanguageChanged(this);
}

void TQCustomLanguageSource::CheckWritable() const {
    if (IsReadOnly()) throw EQLocalError(QString::fromLatin1(QLocalRConsts::SReadOnlySource));
}

QString TQCustomLanguageSource::ReadString(const QString& key, const QString& defaultValue) const {
    // The base storage reads nothing, and each base write below throws through CheckWritable
    // because IsReadOnly answers true here.
    return defaultValue;
}

void TQCustomLanguageSource::WriteString(const QString& key, const QString& text) {
    CheckWritable();
}
void TQCustomLanguageSource::WriteSection(QStringList* list) {
    CheckWritable();
}
void TQCustomLanguageSource::EraseSection() {
    CheckWritable();
}
void TQCustomLanguageSource::Clear() {
    CheckWritable();
}

// ---- TQCustomLocalizer ----

TQCustomLocalizer::TQCustomLocalizer(QObject* owner) : QObject(owner) {}

TQCustomLocalizer::~TQCustomLocalizer() {
    // The flag lets derived localizers see that teardown has begun.
    m_destroying = true;
    // The connection is cut before unregistering, so the source's destroyed signal can no longer
    // reach a localizer that is going away.
    QObject::disconnect(m_sourceConnection);
    if (m_source) m_source->UnregisterLocalizer(this);
}

// The old source is left and its signal disconnected first. The notices run only when the two
// sources' active indexes differ. For example, with no old source (-1) and a new source at 2, the
// localizer gets changing(2), takes the source, and gets changed. It is then localized at once on
// registering unless its changing handler cleared allow.
void TQCustomLocalizer::SetSource(TQCustomLanguageSource* source) {
    if (source == m_source) return;
    TQCustomLanguageSource* old = m_source;
    if (old) {
        old->UnregisterLocalizer(this);
        QObject::disconnect(m_sourceConnection);
    }
    const int newIndex = source ? source->ActiveLanguage() : -1;
    const int oldIndex = old ? old->ActiveLanguage() : -1;
    bool allow = true;
    if (newIndex != oldIndex) DoLanguageChanging(newIndex, allow);
    m_source = source;
    if (newIndex != oldIndex) DoLanguageChanged();
    if (source) {
        m_sourceConnection = connect(source, &QObject::destroyed, this, [this](QObject* gone) {
            m_source = nullptr;
            // When the source goes down with this localizer's own window, there is nothing to restore.
            if (gone->parent() != parent()) Localize();
        });
        source->RegisterLocalizer(this, allow);
    }
}

void TQCustomLocalizer::Save() {
    // Only erases; derived Save implementations write the texts after calling this.
    if (ClearBeforeSave && m_source) m_source->EraseSection();
}

void TQCustomLocalizer::DoLanguageChanging(int index, bool& allow) {
    if (OnLanguageChanging) OnLanguageChanging(this, index, allow);
}

void TQCustomLocalizer::DoLanguageChanged() {
    if (OnLanguageChanged) OnLanguageChanged(this);
}
