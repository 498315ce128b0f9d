/*
 * Converts the texts of language files between their stored and in-memory forms, and holds the
 * smaller helpers around them. A character-set name from a file goes through CharsetFromName to a
 * number, ForCharset turns that number into a TQCodePage, and the page decodes the file's bytes.
 * DecodeLanguageValue then turns stored values back into text, using the page's DecodeByte for "#"
 * codes. The kCharsets table is the one source for name, number and page lookups. Comma text,
 * property keys, tree-node texts and "name=value" lists are plain conversions that share no state.
 */
#include "localization/QLocalUtils.h"

#include "core/Windows1252.h"

#include <QObject>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <array>
#include <optional>

namespace {

// One row of kCharsets: Name is matched after upper-casing by CharsetFromName, and Value is the
// number kept in settings.
struct CharsetEntry {
    const char* Name;
    int Value;
    const char* CodePage; // converter name; nullptr: the built-in Windows-1252 table
};

// Every character set a language file may name, with the page its texts are written in.
const std::array<CharsetEntry, 19> kCharsets = {{
    {"ANSI_CHARSET", 0, nullptr},
    {"DEFAULT_CHARSET", 1, nullptr},
    {"SYMBOL_CHARSET", 2, nullptr},
    {"MAC_CHARSET", 77, "macintosh"},
    {"SHIFTJIS_CHARSET", 128, "windows-932"},
    {"HANGEUL_CHARSET", 129, "windows-949"},
    // The converters know no Johab; its Hangul texts are closest to the Korean page.
    {"JOHAB_CHARSET", 130, "windows-949"},
    {"GB2312_CHARSET", 134, "windows-936"},
    {"CHINESEBIG5_CHARSET", 136, "windows-950"},
    {"GREEK_CHARSET", 161, "windows-1253"},
    {"TURKISH_CHARSET", 162, "windows-1254"},
    {"VIETNAMESE_CHARSET", 163, "windows-1258"},
    {"HEBREW_CHARSET", 177, "windows-1255"},
    {"ARABIC_CHARSET", 178, "windows-1256"},
    {"BALTIC_CHARSET", 186, "windows-1257"},
    {"RUSSIAN_CHARSET", 204, "windows-1251"},
    {"THAI_CHARSET", 222, "windows-874"},
    {"EASTEUROPE_CHARSET", 238, "windows-1250"},
    {"OEM_CHARSET", 255, "IBM437"},
}};

// A decimal code of a "#" run: leading blanks and a sign allowed, nothing after the digits.
std::optional<int> ParseCode(QStringView code) {
    int i = 0;
    while (i < code.size() && code[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < code.size() && (code[i] == QLatin1Char('+') || code[i] == QLatin1Char('-'))) {
        negative = code[i] == QLatin1Char('-');
        ++i;
    }
    // An empty code, blanks alone or a bare sign is no number; "" also reaches here when a "#" run
    // has no closing quote.
    if (i >= code.size()) return std::nullopt;
    qint64 value = 0;
    for (; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Checked on every digit, so the qint64 cannot overflow. 2147483648 is still let through
        // so that "-2147483648" gives INT_MIN; unsigned, it is refused at the next check.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<int>(value);
}

// The text inside a leading quote: doubled quotes give one, whatever follows the closing quote is
// dropped; without a closing quote, everything after the opening one less its last character.
QString ExtractQuoted(const QString& text) {
    // Index 0 is taken to be the opening quote. The caller passes only texts of two or more
    // characters, so chopped(1) below always has a character to drop. Example: "a""b"x gives a"b.
    QString out;
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                out += c;
                ++i;
                continue;
            }
            return out;
        }
        out += c;
    }
    return text.mid(1).chopped(1);
}

} // namespace

TQCodePage TQCodePage::ForCharset(int charset) {
    TQCodePage page;
    for (const CharsetEntry& e : kCharsets) {
        // Entries with no page (ANSI, DEFAULT, SYMBOL) and numbers not in the table keep the
        // default Windows-1252 name.
        if (e.Value != charset || !e.CodePage) continue;
        // A page the converters lack falls back to Windows-1252 rather than losing the file.
        if (QStringDecoder(e.CodePage).isValid()) page.m_name = e.CodePage;
    }
    return page;
}

TQCodePage TQCodePage::Utf8() {
    TQCodePage page;
    page.m_name = "UTF-8";
    page.m_utf8 = true;
    return page;
}

QString TQCodePage::Decode(const QByteArray& bytes) const {
    if (m_utf8) return QString::fromUtf8(bytes);
    // The names are compared by content, because a page may hold a pointer other than the default
    // literal.
    if (qstrcmp(m_name, "windows-1252") == 0) {
        return DecodeCp1252(bytes);
    }
    QStringDecoder decoder(m_name);
    return decoder.decode(bytes);
}

QByteArray TQCodePage::Encode(const QString& text) const {
    if (m_utf8) return text.toUtf8();
    QByteArray out;
    out.reserve(text.size());
    if (qstrcmp(m_name, "windows-1252") == 0) {
        return EncodeCp1252(text);
    }
    // The whole text is tried in one pass first. Only when that fails is it encoded again piece by
    // piece.
    QStringEncoder whole(m_name);
    out = whole.encode(text);
    if (!whole.hasError()) return out;
    // Some character has no place in the page: write it as "?" and keep the rest.
    out.clear();
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate is taken together with the unit after it, so a character outside the
        // BMP is encoded as one piece or replaced by a single "?".
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        // A fresh encoder for each piece means one failed character does not mark the pieces after
        // it as failed. A text like "aXb", where X is missing from the page, gives "a?b".
        QStringEncoder one(m_name);
        const QByteArray bytes = one.encode(QStringView(text).mid(i, len));
        out += one.hasError() ? QByteArray("?") : bytes;
        i += len;
    }
    return out;
}

QString TQCodePage::DecodeByte(unsigned char byte) const {
    // ASCII maps to itself on every page, so these bytes never reach a converter.
    if (byte < 0x80) return QString(QChar(byte));
    if (m_utf8) return QString(QChar(byte)); // a lone byte of UTF-8 means its Latin-1 character
    return Decode(QByteArray(1, static_cast<char>(byte)));
}

int CharsetFromName(const QString& name) {
    // Upper-casing makes the match case-blind: "shiftjis_charset" gives 128.
    const QString upper = name.toUpper();
    for (const CharsetEntry& e : kCharsets)
        if (upper == QLatin1String(e.Name)) return e.Value;
    return DEFAULT_CHARSET;
}

QString CharsetToName(int charset) {
    for (const CharsetEntry& e : kCharsets)
        if (e.Value == charset) return QLatin1String(e.Name);
    return QStringLiteral("DEFAULT_CHARSET");
}

QString EncodeLanguageValue(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    QString out;
    out.reserve(quoted.size() + 8);
    // A "#" right after a quote would read as the start of codes, so it goes out as a code itself.
    bool coded = false; // the previous character went out as a code
    for (const QChar c : quoted) {
        const char16_t u = c.unicode();
        // Only control characters and a "#" that would follow a quote become codes. For example,
        // "\n\n" is stored as ""#10#10"".
        const bool asCode = u < 32 || (u == u'#' && (coded || out.endsWith(QLatin1Char('"'))));
        if (!asCode) {
            // Leaving a code run opens the quote again, so "#x" is stored as ""#35"x". Decoding
            // that gives back "#x"#x".
            if (coded) out += QLatin1Char('"');
            out += c;
        } else {
            if (!coded) out += QLatin1Char('"');
            out += QLatin1Char('#') + QString::number(u);
        }
        coded = asCode;
    }
    return out;
}

QString DecodeLanguageValue(const QString& value, const TQCodePage& page) {
    // One pass over the value with positions only: a value can hold hundreds of thousands of codes, and
    // copying what is left of it at each one would cost the square of its length.
    QString result;
    const QStringView text(value);
    const qsizetype n = text.size();
    // The characters the page's upper bytes stand for, found once each.
    std::array<std::optional<QString>, 256> upper;
    // Each byte is decoded at most once per call and then read from its slot.
    auto decodeByte = [&](unsigned char byte) -> const QString& {
        std::optional<QString>& slot = upper[byte];
        if (!slot) slot = page.DecodeByte(byte);
        return *slot;
    };
    qsizetype rest = 0; // where the part not yet taken starts
    for (qsizetype at = text.indexOf(u"\"#", rest); at >= 0; at = text.indexOf(u"\"#", rest)) {
        result += text.mid(rest, at - rest);
        rest = at + 2;
        // When no quote closes the run, rest stays just after the "#". The text after it is then
        // copied as it stands by the next step or by the tail.
        qsizetype codes = rest, codesEnd = rest; // no closing quote: no codes, nothing taken
        const qsizetype closing = text.indexOf(u'"', rest);
        if (closing >= 0) {
            codesEnd = closing;
            rest = closing + 1;
        }
        for (;;) {
            qsizetype hash = text.mid(codes, codesEnd - codes).indexOf(u'#');
            if (hash >= 0) hash += codes;
            // A piece that is no number, such as "#" followed by a letter, is dropped without
            // notice.
            if (const auto code = ParseCode(text.mid(codes, (hash >= 0 ? hash : codesEnd) - codes)))
                result += decodeByte(static_cast<unsigned char>(*code & 0xFF));
            if (hash < 0) break;
            codes = hash + 1;
            while (codes < codesEnd && IsBlankOrControl(text[codes])) ++codes;
            while (codesEnd > codes && IsBlankOrControl(text[codesEnd - 1])) --codesEnd;
        }
    }
    result += text.mid(rest, n - rest);
    // A value that does not open with a quote is plain and is returned unchanged. Example:
    // "a"#10"b" has become "a\nb" by this point, and unquoting it gives a, newline, b.
    if (result.size() > 1 && result[0] == QLatin1Char('"')) return ExtractQuoted(result);
    return result;
}

QString JoinCommaText(const QStringList& items) {
    // A lone empty item is written as "", so that splitting it gives one empty item back rather
    // than none.
    if (items.size() == 1 && items[0].isEmpty()) return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(items.size());
    for (const QString& item : items) {
        const bool quote = std::any_of(item.begin(), item.end(), [](QChar c) {
            // Blanks and control characters (32 or below), quotes and commas force quoting, since
            // SplitCommaText treats them as item ends. Example: say "hi" becomes "say ""hi""".
            return c.unicode() <= 32 || c == QLatin1Char('"') || c == QLatin1Char(',');
        });
        if (!quote) {
            parts += item;
            continue;
        }
        QString quoted = item;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        parts += QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return parts.join(QLatin1Char(','));
}

QStringList SplitCommaText(const QString& text) {
    QStringList items;
    // Anything after the first NUL character is ignored.
    const qsizetype n = text.indexOf(QChar(0)) >= 0 ? text.indexOf(QChar(0)) : text.size();
    auto skipBlanks = [&](qsizetype p) {
        while (p < n && text[p].unicode() >= 1 && text[p].unicode() <= 32) ++p;
        return p;
    };
    qsizetype p = skipBlanks(0);
    while (p < n) {
        QString item;
        if (text[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text[p] == QLatin1Char('"')) {
                    if (p + 1 < n && text[p + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > 32 && text[p] != QLatin1Char(',')) ++p;
            item = text.mid(start, p - start);
        }
        items += item;
        p = skipBlanks(p);
        if (p < n && text[p] == QLatin1Char(',')) {
            // A comma at the very end adds an empty last item: "a," gives "a" and "". A leading
            // comma gives an empty first item.
            if (p + 1 >= n) items += QString();
            p = skipBlanks(p + 1);
        }
    }
    return items;
}

QString GetComponentPath(const QObject* component, const QObject* root) {
    if (!component) return QString();
    // The root and any other component both yield their own objectName; a null component yields
    // empty.
    if (component == root) return root->objectName();
    return component->objectName();
}

QString GetPropertyKey(const QObject* component, const QObject* root, const QString& propertyPath) {
    // A path that is empty after TrimControls gives no key, and so does an unnamed component below
    // the root. Example: "Button1" with "Caption" gives "Button1.Caption".
    if (TrimControls(propertyPath).isEmpty()) return QString();
    if (component == root) return propertyPath;
    const QString path = GetComponentPath(component, root);
    return path.isEmpty() ? QString() : path + QLatin1Char('.') + propertyPath;
}

QString GetTreeNodesText(const QTreeWidget* tree) {
    if (!tree) return QString();
    QStringList texts;
    // The iterator needs a non-const tree, but it only reads here. It walks nodes in pre-order and
    // takes column 0.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) texts += (*it)->text(0);
    return JoinCommaText(texts);
}

void SetTreeNodesText(QTreeWidget* tree, const QString& text) {
    if (!tree) return;
    const QStringList items = SplitCommaText(text);
    const bool updates = tree->updatesEnabled();
    // Repainting is held back during the loop, and the earlier setting is put back afterwards
    // rather than forced on.
    tree->setUpdatesEnabled(false);
    {
        // Blocking signals keeps each setText from reporting a change of its own.
        const QSignalBlocker blocker(tree);
        int i = 0;
        // Surplus items are ignored, and nodes beyond the last item keep their text.
        for (QTreeWidgetItemIterator it(tree); *it && i < items.size(); ++it, ++i)
            (*it)->setText(0, items[i]);
    }
    tree->setUpdatesEnabled(updates);
}

QString ListName(const QString& line) {
    // The split is at the first "=": "a=b=c" has name "a" and value "b=c". A line without "=" is
    // all name, with an empty value.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString ListValue(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int ListIndexOfName(const QStringList& list, const QString& name) {
    for (int i = 0; i < list.size(); ++i) {
        const qsizetype eq = list[i].indexOf(QLatin1Char('='));
        // Lines without "=" never match here, even though ListName treats the whole line as their
        // name.
        if (eq >= 0 && QStringView(list[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void ListSetValue(QStringList& list, const QString& name, const QString& value) {
    const int i = ListIndexOfName(list, name);
    // The line is rebuilt with the caller's spelling of the name, so a replaced line may change
    // case.
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        list[i] = line;
    else
        list += line;
}

bool ListContains(const QStringList& list, const QString& text) {
    // The whole line is compared, not only its name.
    return list.contains(text, Qt::CaseInsensitive);
}
