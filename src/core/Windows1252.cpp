/*
 * Converts between Windows-1252 bytes and UTF-16, one unit per byte. Only 0x80..0x9F go through
 * the table; every other byte maps to the character of the same number.
 */
#include "core/Windows1252.h"

namespace {

// Bytes 0x80..0x9F; below and above them the page is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : char16_t(byte);
}

std::optional<char> UnicodeToCp1252(char16_t c) {
    // Bytes below 0x80 and from 0xA0 to 0xFF map to themselves, so U+00E9 gives 0xE9; U+20AC is
    // found at table index 0 and gives 0x80.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

QString DecodeCp1252(const QByteArray& bytes) {
    // There is one character per byte, so the output length equals the input's, and the loop
    // writes every slot.
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray EncodeCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    // "€x" becomes 0x80 followed by 'x'; U+4E2D has no byte in the page and is written as '?'.
    for (const QChar c : text) out += UnicodeToCp1252(c.unicode()).value_or('?');
    return out;
}
