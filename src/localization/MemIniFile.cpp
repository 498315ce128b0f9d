#include "MemIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The bytes of a file; a byte 0 ends the text.
QByteArray ReadFileBytes(const QString& fileName, bool* exists) {
    *exists = !fileName.isEmpty() && QFileInfo::exists(fileName);
    if (!*exists) return QByteArray();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return bytes;
}

const TMemIniFile::Section* LastSection(const QList<TMemIniFile::Section>& sections, const QString& name) {
    for (qsizetype i = sections.size() - 1; i >= 0; --i)
        if (SameName(sections[i].Name, name)) return &sections[i];
    return nullptr;
}

std::optional<QString> LastRaw(const TMemIniFile::Section* section, const QString& key) {
    if (!section) return std::nullopt;
    for (qsizetype i = section->Entries.size() - 1; i >= 0; --i) {
        const TMemIniFile::Entry& e = section->Entries[i];
        if (e.HasKey && SameName(e.Key, key)) return e.Raw;
    }
    return std::nullopt;
}

// The page of the file's texts: its FontCharSet names it, and that value is plain ASCII, so a first
// pass over the bytes read one for one finds it before the text is decoded.
TQCodePage PageOfBytes(const QByteArray& bytes) {
    const QList<TMemIniFile::Section> sections = ParseIniText(QString::fromLatin1(bytes));
    const auto raw =
        LastRaw(LastSection(sections, QStringLiteral("General Settings")), QStringLiteral("FontCharSet"));
    return TQCodePage::ForCharset(raw ? CharsetFromName(DecodeLanguageValue(*raw)) : DEFAULT_CHARSET);
}

} // namespace

QList<TMemIniFile::Section> ParseIniText(const QString& text) {
    QList<TMemIniFile::Section> sections;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
        const QString line = TrimControls(text.mid(start, end - start));
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;

        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({TrimControls(line.mid(1, line.size() - 2)), {}});
            continue;
        }
        if (sections.isEmpty()) continue; // lines before the first section
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            sections.last().Entries.append({false, QString(), line});
        else
            sections.last().Entries.append(
                {true, TrimControls(line.left(eq)), TrimControls(line.mid(eq + 1))});
    }
    return sections;
}

TMemIniFile::TMemIniFile(QString fileName) : m_fileName(std::move(fileName)) {
    bool exists = false;
    QByteArray bytes = ReadFileBytes(m_fileName, &exists);
    if (!exists) return;
    if (bytes.startsWith(kUtf8Bom)) {
        m_utf8Bom = true;
        m_codePage = TQCodePage::Utf8();
        bytes.remove(0, 3);
    } else {
        m_codePage = PageOfBytes(bytes);
    }
    m_sections = ParseIniText(m_codePage.Decode(bytes));
}

const TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) const {
    return LastSection(m_sections, name);
}

TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) {
    return const_cast<Section*>(LastSection(m_sections, name));
}

std::optional<QString> TMemIniFile::ReadRaw(const QString& section, const QString& key) const {
    return LastRaw(FindSection(section), key);
}

void TMemIniFile::WriteRaw(const QString& section, const QString& key, const QString& raw) {
    Section* s = FindSection(section);
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    for (qsizetype i = s->Entries.size() - 1; i >= 0; --i) {
        Entry& e = s->Entries[i];
        if (e.HasKey && SameName(e.Key, key)) {
            e.Raw = raw;
            return;
        }
    }
    s->Entries.append({true, key, raw});
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->Entries)
            if (e.HasKey) keys += e.Key;
    return keys;
}

bool TMemIniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

void TMemIniFile::RemoveSection(const QString& section) {
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i)
        if (SameName(m_sections[i].Name, section)) {
            m_sections.removeAt(i);
            return;
        }
}

QString TMemIniFile::ToText() const {
    QString text;
    const QLatin1String crlf("\r\n");
    for (const Section& s : m_sections) {
        text += QLatin1Char('[') + s.Name + QLatin1Char(']') + crlf;
        for (const Entry& e : s.Entries) text += (e.HasKey ? e.Key + QLatin1Char('=') + e.Raw : e.Raw) + crlf;
        text += crlf;
    }
    return text;
}

void TMemIniFile::UpdateFile() {
    // The bytes follow the character set the image names now, so the file stays readable after its
    // FontCharSet changes.
    QByteArray bytes;
    if (m_utf8Bom) {
        bytes = QByteArray(kUtf8Bom) + ToText().toUtf8();
    } else {
        const auto raw = ReadRaw(QStringLiteral("General Settings"), QStringLiteral("FontCharSet"));
        m_codePage =
            TQCodePage::ForCharset(raw ? CharsetFromName(DecodeLanguageValue(*raw)) : DEFAULT_CHARSET);
        bytes = m_codePage.Encode(ToText());
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
}

QString ReadProfileString(const QString& fileName, const QString& section, const QString& key,
                          const QString& defaultValue) {
    try {
        const TMemIniFile image(fileName);
        for (const TMemIniFile::Section& s : image.Sections()) {
            if (!SameName(s.Name, section)) continue;
            for (const TMemIniFile::Entry& e : s.Entries) {
                if (!e.HasKey || !SameName(e.Key, key)) continue;
                const QString& raw = e.Raw;
                if (raw.size() >= 2 &&
                    (raw.front() == QLatin1Char('"') || raw.front() == QLatin1Char('\'')) &&
                    raw.back() == raw.front())
                    return raw.mid(1, raw.size() - 2);
                return raw;
            }
            return defaultValue;
        }
    } catch (const EInOutError&) {
    }
    return defaultValue;
}
