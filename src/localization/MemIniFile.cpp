/*
 * Loads a language file into an editable in-memory image and writes it back, and separately reads
 * one profile value without loading the whole file. The constructor reads the bytes, which are
 * capped at kLanguageFileSizeLimit and cut at a byte 0. It then drops a UTF-8 byte-order mark, or
 * else takes the page from FontCharSet read one byte per character, decodes the text and hands it
 * to ParseIniText. Lookups search from the end, so the last duplicate wins, and WriteRaw and
 * RemoveSection edit that same list. UpdateFile works the page out again and writes ToText through
 * QSaveFile, while ReadProfileString streams lines through ByteLines and stops early.
 */
#include "localization/MemIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The three bytes of the UTF-8 byte-order mark, matched at the start of a file and removed with
// remove(0, 3).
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
    // Never more than the limit, even from a file that grows while it is read.
    QByteArray bytes = file.read(kLanguageFileSizeLimit + 1);
    // Reading one byte past the limit tells a larger file apart without reading all of it: a file
    // of exactly 16 MiB passes, one byte more fails, and the message shows the limit shifted right
    // by 20, that is 16.
    if (bytes.size() > kLanguageFileSizeLimit)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". It is larger than %2 MiB.")
                              .arg(QDir::toNativeSeparators(fileName))
                              .arg(kLanguageFileSizeLimit >> 20));
    // A read that failed partway leaves the device's error set even when some bytes came back.
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // Everything from the first byte 0 on is dropped, so "a=b\0junk" parses as "a=b".
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return bytes;
}

// Searches from the end so that the last of duplicate sections is the one found; null when none
// matches.
const TMemIniFile::Section* LastSection(const QList<TMemIniFile::Section>& sections, const QString& name) {
    for (qsizetype i = sections.size() - 1; i >= 0; --i)
        if (SameName(sections[i].Name, name)) return &sections[i];
    return nullptr;
}

// A null section gives nothing. Lines without "=" are skipped, and the last line of a duplicated
// key wins.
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
    // Latin-1 turns each byte into one character, so the ASCII FontCharSet line parses correctly
    // whatever the real page is.
    const QList<TMemIniFile::Section> sections = ParseIniText(QString::fromLatin1(bytes));
    const auto raw =
        LastRaw(LastSection(sections, QStringLiteral("General Settings")), QStringLiteral("FontCharSet"));
    // A file without FontCharSet in its last "General Settings" section uses DEFAULT_CHARSET.
    return TQCodePage::ForCharset(raw ? CharsetFromName(DecodeLanguageValue(*raw)) : DEFAULT_CHARSET);
}

} // namespace

// Splits at CR, LF or CR LF. The loop runs while start <= n so that a last line without a break is
// still seen; an empty final line is skipped as blank. For "a\r\nb" the first pass reads "a",
// steps over both breaks to start at 3, then reads "b".
QList<TMemIniFile::Section> ParseIniText(const QString& text) {
    QList<TMemIniFile::Section> sections;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
        const QString line = TrimControls(text.mid(start, end - start));
        // Only CR followed by LF counts as one break; "\n\r" ends two lines, and the empty one
        // between them is skipped.
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;

        // A comment is recognised only when ';' is the first character after TrimControls; comment
        // lines are never stored.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        // "[]" makes a section with an empty name; a lone "[" has size 1 and falls through to be
        // stored as a line.
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.append({TrimControls(line.mid(1, line.size() - 2)), {}});
            continue;
        }
        if (sections.isEmpty()) continue; // lines before the first section
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The first "=" splits the line, so "Caption = A=B" gives the key "Caption" and the raw
        // value "A=B"; a line without one is kept whole as a keyless entry that ToText writes
        // back.
        if (eq < 0)
            sections.last().Entries.append({false, QString(), line});
        else
            sections.last().Entries.append(
                {true, TrimControls(line.left(eq)), TrimControls(line.mid(eq + 1))});
    }
    return sections;
}

// A missing file or empty name returns here with no sections and m_utf8Bom false; read errors
// propagate from ReadFileBytes.
TMemIniFile::TMemIniFile(QString fileName) : m_fileName(std::move(fileName)) {
    bool exists = false;
    QByteArray bytes = ReadFileBytes(m_fileName, &exists);
    if (!exists) return;
    // A byte-order mark overrides FontCharSet and is remembered so UpdateFile writes it again.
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

// Reuses the const search; the pointer stays valid only until m_sections is next resized.
TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) {
    return const_cast<Section*>(LastSection(m_sections, name));
}

std::optional<QString> TMemIniFile::ReadRaw(const QString& section, const QString& key) const {
    return LastRaw(FindSection(section), key);
}

// A new section is appended under the name exactly as passed.
void TMemIniFile::WriteRaw(const QString& section, const QString& key, const QString& raw) {
    Section* s = FindSection(section);
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    // Updates the last duplicate of the key, the same one ReadRaw returns, so a read after the
    // write sees the new value.
    for (qsizetype i = s->Entries.size() - 1; i >= 0; --i) {
        Entry& e = s->Entries[i];
        if (e.HasKey && SameName(e.Key, key)) {
            e.Raw = raw;
            return;
        }
    }
    s->Entries.append({true, key, raw});
}

// Only the last section of that name is listed; keyless lines are left out.
QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->Entries)
            if (e.HasKey) keys += e.Key;
    return keys;
}

// Only the last match goes; an earlier duplicate then becomes the one FindSection and ReadRaw
// find.
void TMemIniFile::RemoveSection(const QString& section) {
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i)
        if (SameName(m_sections[i].Name, section)) {
            m_sections.removeAt(i);
            return;
        }
}

// Comment lines and lines before the first section were never parsed, so they are not in the
// output.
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
    // A file that had a byte-order mark stays UTF-8 whatever FontCharSet now says.
    if (m_utf8Bom) {
        bytes = QByteArray(kUtf8Bom) + ToText().toUtf8();
    } else {
        const auto raw = ReadRaw(QStringLiteral("General Settings"), QStringLiteral("FontCharSet"));
        m_codePage =
            TQCodePage::ForCharset(raw ? CharsetFromName(DecodeLanguageValue(*raw)) : DEFAULT_CHARSET);
        bytes = m_codePage.Encode(ToText());
    }
    QSaveFile file(m_fileName);
    // QSaveFile replaces the old file only on commit; a short write or failed commit throws with
    // the device's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EInOutError(QStringLiteral("Cannot create file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
}

namespace {

// The lines of a file as bytes, CR, LF and CR LF ending them; a byte 0 ends the text.
class ByteLines {
public:
    // Yields lines one at a time from 64 KiB reads, so memory does not grow with the file.
    explicit ByteLines(QIODevice& device) : m_device(device) {}

    // Returns false only when no bytes at all remain; a last line without a break still comes back
    // as true.
    bool Next(QByteArray& line) {
        line.clear();
        bool any = false;
        for (;;) {
            // Refills the buffer when it is used up; an empty read marks the end.
            if (m_pos >= m_buffer.size()) {
                if (m_end) return any;
                m_buffer = m_device.read(64 * 1024);
                m_pos = 0;
                if (m_buffer.isEmpty()) {
                    m_end = true;
                    return any;
                }
            }
            any = true;
            qsizetype end = m_pos;
            while (end < m_buffer.size() && m_buffer[end] != '\r' && m_buffer[end] != '\n' &&
                   m_buffer[end] != '\0')
                ++end;
            line.append(m_buffer.constData() + m_pos, end - m_pos);
            // A line that runs past the buffer's end is continued from the next read.
            if (end == m_buffer.size()) {
                m_pos = end;
                continue;
            }
            // A byte 0 ends the whole text: the buffer is dropped and every later call returns
            // false.
            if (m_buffer[end] == '\0') {
                m_end = true;
                m_buffer.clear();
                m_pos = 0;
            } else {
                // CR and LF each end a line on their own, so CR LF gives the line and then an
                // empty one, which ReadProfileString skips as blank.
                m_pos = end + 1;
            }
            return true;
        }
    }

private:
    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_end = false;
};

// Strips bytes up to 32 (control characters and space) from both ends.
QByteArray TrimBytes(const QByteArray& bytes) {
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 32) --end;
    return bytes.mid(begin, end - begin);
}

// Section names and keys are plain ASCII: compared byte for byte, letters without regard to case.
bool SameBytes(const QByteArray& bytes, const QString& name) {
    return QString::fromLatin1(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

QString ReadProfileString(const QString& fileName, const QString& section, const QString& key,
                          const QString& defaultValue) {
    if (fileName.isEmpty()) return defaultValue;
    QFile file(fileName);
    // Unlike the constructor, an unreadable or oversized file gives the default instead of
    // throwing.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLanguageFileSizeLimit) return defaultValue;

    const QString general = QStringLiteral("General Settings");
    // Each state moves NotYet to Inside to Past once, so only the first "General Settings" and the
    // first target section are read.
    enum { NotYet, Inside, Past } generalState = NotYet, targetState = NotYet;
    std::optional<QByteArray> raw, charset;
    bool utf8 = false;
    ByteLines lines(file);
    QByteArray line;
    for (bool first = true; lines.Next(line); first = false) {
        // A byte-order mark counts only at the very start of the file.
        if (first && line.startsWith(kUtf8Bom)) {
            utf8 = true;
            line.remove(0, 3);
        }
        line = TrimBytes(line);
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.size() >= 2 && line.startsWith('[') && line.endsWith(']')) {
            const QByteArray name = TrimBytes(line.mid(1, line.size() - 2));
            if (generalState == Inside) generalState = Past;
            if (generalState == NotYet && SameBytes(name, general)) generalState = Inside;
            if (targetState == Inside) targetState = Past;
            if (targetState == NotYet && SameBytes(name, section)) targetState = Inside;
        } else if (const qsizetype eq = line.indexOf('='); eq >= 0) {
            const QByteArray name = TrimBytes(line.left(eq));
            if (targetState == Inside && !raw && SameBytes(name, key)) raw = TrimBytes(line.mid(eq + 1));
            if (generalState == Inside && SameBytes(name, QStringLiteral("FontCharSet")))
                charset = TrimBytes(line.mid(eq + 1));
        }
        // Nothing further is needed once the value is known (or its section is over) and the page
        // of the texts is settled.
        if (raw ? generalState == Past : targetState == Past) break;
    }
    // A key present with an empty value still returns the empty text, not the default.
    if (!raw) return defaultValue;

    const TQCodePage page =
        utf8
            ? TQCodePage::Utf8()
            : TQCodePage::ForCharset(charset
                                         ? CharsetFromName(DecodeLanguageValue(QString::fromLatin1(*charset)))
                                         : DEFAULT_CHARSET);
    // Quotes come off only as a matching pair: "\"Deutsch\"" gives Deutsch, while "'a\"" and a
    // lone "\"" stay as they are.
    const QString value = TrimControls(page.Decode(*raw));
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}
