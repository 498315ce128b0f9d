#include "core/themes/ProfileFile.h"

#include "core/Exceptions.h"
#include "core/TrimControls.h"
#include "core/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsSectionLine(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char('['));
}

QString SectionName(const QString& trimmed) {
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    return TrimControls(trimmed.mid(1, close < 0 ? -1 : close - 1));
}

// The key of a line, or nothing for a line that holds none (blank, comment, section, no "=").
std::optional<QString> KeyOf(const QString& line) {
    const QString trimmed = TrimControls(line);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || IsSectionLine(trimmed))
        return std::nullopt;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return TrimControls(trimmed.left(eq));
}

// The value a line's text after its "=" stands for: trimmed, and one pair of enclosing quotes taken off.
QString Unquoted(const QString& text) {
    QString value = TrimControls(text);
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QString ValueOf(const QString& line) {
    return Unquoted(line.mid(line.indexOf(QLatin1Char('=')) + 1));
}

// The text of bytes that are UTF-8 throughout; nothing for any other bytes.
std::optional<QString> Utf8Text(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

bool SyncToDisk(int handle) {
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return fsync(handle) == 0;
#endif
}

// The text a value is written as: the value on one line, in quotes only when reading would otherwise
// change it (blanks or control characters at an end, or a pair of enclosing quotes of its own).
QString Written(QString value) {
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    if (Unquoted(value) != value) value = QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

} // namespace

TProfileFile::TProfileFile(QString fileName) : m_fileName(std::move(fileName)) {
    const QFileInfo info(m_fileName);
    if (!info.exists()) return;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
    // Never more than the limit and a byte is read, whatever size the file claims or grows to.
    QByteArray bytes = file.read(kMaxProfileFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(m_fileName), file.errorString()));
    if (bytes.size() > kMaxProfileFileSize)
        throw EInOutError(QStringLiteral("Cannot read file \"%1\". The file is larger than %2 KB.")
                              .arg(QDir::toNativeSeparators(m_fileName))
                              .arg(kMaxProfileFileSize >> 10));

    QString text;
    if (bytes.startsWith(kUtf8Bom)) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    // A second mark after the one taken off is text of the file, kept as it is.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
        m_utf8 = false;
        m_bom = false;
        text = DecodeCp1252(bytes);
    }

    // Lines end in CR LF, LF or CR; the file's first line end is the one it is written back with.
    const qsizetype n = text.size();
    bool endSeen = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        m_lines += text.mid(start, i - start);
        const bool crlf = c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n');
        if (!endSeen) {
            m_lineEnd = crlf ? QStringLiteral("\r\n") : QString(c);
            endSeen = true;
        }
        if (crlf) ++i;
        start = i + 1;
    }
    if (start < n) m_lines += text.mid(start);
}

TProfileFile::Found TProfileFile::FindSection(const QString& section) const {
    Found found;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString trimmed = TrimControls(m_lines[i]);
        if (!IsSectionLine(trimmed)) continue;
        if (found.Section >= 0) {
            found.End = i;
            return found;
        }
        if (SameName(SectionName(trimmed), section)) found.Section = i;
    }
    if (found.Section >= 0) found.End = static_cast<int>(m_lines.size());
    return found;
}

int TProfileFile::FindKey(const Found& section, const QString& key) const {
    if (section.Section < 0) return -1;
    for (int i = section.Section + 1; i < section.End; ++i) {
        const auto k = KeyOf(m_lines[i]);
        if (k && SameName(*k, key)) return i;
    }
    return -1;
}

std::optional<QString> TProfileFile::Read(const QString& section, const QString& key) const {
    const int line = FindKey(FindSection(section), key);
    if (line < 0) return std::nullopt;
    return ValueOf(m_lines[line]);
}

QString TProfileFile::ReadString(const QString& section, const QString& key,
                                 const QString& defaultValue) const {
    return Read(section, key).value_or(defaultValue);
}

std::optional<int> TProfileFile::ParseInteger(const QString& value) {
    if (value.size() > 2 && value[0] == QLatin1Char('0') &&
        (value[1] == QLatin1Char('x') || value[1] == QLatin1Char('X'))) {
        // Up to eight hexadecimal digits: the whole 32 bits, the sign bit included.
        if (value.size() > 10) return std::nullopt;
        quint32 number = 0;
        for (qsizetype i = 2; i < value.size(); ++i) {
            const char16_t c = value[i].unicode();
            const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                              : c >= u'a' && c <= u'f' ? c - u'a' + 10
                              : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                       : -1;
            if (digit < 0) return std::nullopt;
            number = number * 16 + static_cast<quint32>(digit);
        }
        return static_cast<int>(number);
    }
    // An optional sign and decimal digits, nothing else, within 32 bits.
    qsizetype i = 0;
    const bool negative = !value.isEmpty() && value[0] == QLatin1Char('-');
    if (!value.isEmpty() && (negative || value[0] == QLatin1Char('+'))) ++i;
    if (i == value.size()) return std::nullopt;
    qint64 number = 0;
    for (; i < value.size(); ++i) {
        if (value[i] < QLatin1Char('0') || value[i] > QLatin1Char('9')) return std::nullopt;
        number = number * 10 + (value[i].unicode() - '0');
        if (number > qint64(INT32_MAX) + 1) return std::nullopt;
    }
    if (negative) number = -number;
    if (number > INT32_MAX || number < INT32_MIN) return std::nullopt;
    return static_cast<int>(number);
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const auto value = Read(section, key);
    if (!value) return defaultValue;
    return ParseInteger(*value).value_or(defaultValue);
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString line = key + QLatin1Char('=') + Written(value);
    const Found found = FindSection(section);
    if (found.Section < 0) {
        m_lines += QLatin1Char('[') + section + QLatin1Char(']');
        m_lines += line;
        return;
    }
    const int existing = FindKey(found, key);
    if (existing >= 0) {
        m_lines[existing] = line;
        return;
    }
    // After the section's last line that is not blank, so the blank line before the next section stays.
    int at = found.End;
    while (at > found.Section + 1 && TrimControls(m_lines[at - 1]).isEmpty()) --at;
    m_lines.insert(at, line);
}

void TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TProfileFile::ToText() const {
    QString text;
    for (const QString& line : m_lines) text += line + m_lineEnd;
    return text;
}

void TProfileFile::UpdateFile() {
    const auto fail = [this](const QString& why) {
        QString message = QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(m_fileName));
        if (!why.isEmpty()) message += QStringLiteral(". ") + why;
        return EInOutError(message);
    };
    const QFileInfo info(m_fileName);
    if (info.exists() && !info.isWritable()) throw fail(QStringLiteral("The file is read-only."));

    const QString text = ToText();
    QByteArray bytes;
    if (!m_utf8) {
        bytes = EncodeCp1252(text);
        // A character the code page lacks would turn into "?", text whose bytes begin like a
        // byte-order mark would lose them when read again, and bytes that are UTF-8 throughout (the
        // line that was not is gone) would be read as UTF-8: the file becomes UTF-8 instead.
        const std::optional<QString> asUtf8 = Utf8Text(bytes);
        if (DecodeCp1252(bytes) != text || bytes.startsWith(kUtf8Bom) || (asUtf8 && *asUtf8 != text))
            m_utf8 = true;
    }
    if (m_utf8) bytes = text.toUtf8();
    if (m_bom) bytes.prepend(kUtf8Bom);

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) throw fail(file.errorString());
    if (file.write(bytes) != bytes.size()) throw fail(file.errorString());
    // The new text is on the disk before it takes the old one's place: a crash right after the rename
    // must not leave an empty or partly written theme file.
    if (!file.flush() || !SyncToDisk(file.handle())) throw fail(file.errorString());
    if (!file.commit()) throw fail(file.errorString());
}
