#include "RoundMetricsFont.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QList>
#include <QPair>
#include <QStringList>
#include <algorithm>
#include <cstdint>

namespace {

constexpr int kEm = 1000;
constexpr int kAscent = 750;
constexpr int kDescent = 250;
const char* const kFamily = "Kelbo Round Metrics";

// The character ranges the font covers, each mapped to consecutive glyphs after glyph 0.
constexpr QPair<uint16_t, uint16_t> kRanges[] = {{0x0020, 0x007E}, {0x00A0, 0x024F}};

class Writer {
public:
    QByteArray Bytes;
    void U8(uint8_t v) { Bytes.append(char(v)); }
    void U16(uint16_t v) { U8(uint8_t(v >> 8)), U8(uint8_t(v)); }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) { U16(uint16_t(v >> 16)), U16(uint16_t(v)); }
    void Zeros(int n) { Bytes.append(QByteArray(n, '\0')); }
};

int GlyphCount() {
    int count = 1; // glyph 0, the missing character
    for (const auto& range : kRanges) count += range.second - range.first + 1;
    return count;
}

QByteArray Head() {
    Writer w;
    w.U32(0x00010000); // version
    w.U32(0x00010000); // font revision
    w.U32(0);          // checksum adjustment (not checked by the loaders)
    w.U32(0x5F0F3CF5); // magic number
    w.U16(0x000B);     // flags: baseline at 0, left side bearing at 0, integer scaling
    w.U16(kEm);
    w.Zeros(16); // created, modified
    w.I16(0), w.I16(-kDescent), w.I16(kEm), w.I16(kAscent);
    w.U16(0); // mac style
    w.U16(8); // lowest readable size
    w.I16(2); // direction hint
    w.I16(0); // short offsets in loca
    w.I16(0); // glyph data format
    return w.Bytes;
}

QByteArray Hhea() {
    Writer w;
    w.U32(0x00010000);
    w.I16(kAscent), w.I16(-kDescent), w.I16(0); // ascender, descender, line gap
    w.U16(kEm);                                 // advance width max
    w.I16(0), w.I16(0), w.I16(0);               // min left/right side bearing, x max extent
    w.I16(1), w.I16(0), w.I16(0);               // caret slope rise, run, offset
    w.Zeros(8);
    w.I16(0); // metric data format
    w.U16(1); // one advance for every glyph
    return w.Bytes;
}

QByteArray Maxp() {
    Writer w;
    w.U32(0x00010000);
    w.U16(uint16_t(GlyphCount()));
    w.Zeros(6 * 2);
    w.U16(2); // zones
    w.Zeros(8 * 2);
    return w.Bytes;
}

QByteArray Os2() {
    Writer w;
    w.U16(4);                // version
    w.I16(kEm);              // average width
    w.U16(400), w.U16(5);    // weight, width class
    w.U16(0);                // embedding allowed
    w.Zeros(10 * 2);         // sub- and superscript, strike-out
    w.I16(0);                // family class
    w.Zeros(10);             // panose
    w.U32(0xF), w.Zeros(12); // Unicode ranges: Basic Latin, Latin-1, Latin Extended-A and -B
    w.Bytes.append("KELB");
    w.U16(0x40 | 0x80); // regular, use the typographic metrics
    w.U16(kRanges[0].first), w.U16(kRanges[1].second);
    w.I16(kAscent), w.I16(-kDescent), w.I16(0); // typographic ascender, descender, line gap
    w.U16(kAscent), w.U16(kDescent);            // Windows ascent and descent
    w.U32(1), w.U32(0);                         // code pages: Latin 1
    w.I16(kAscent / 2), w.I16(kAscent);         // x height, cap height
    w.U16(0), w.U16(0x20), w.U16(1);            // default and break character, context
    return w.Bytes;
}

QByteArray Hmtx() {
    Writer w;
    w.U16(kEm), w.I16(0);
    w.Zeros((GlyphCount() - 1) * 2); // left side bearings of the others
    return w.Bytes;
}

QByteArray Loca() {
    Writer w;
    w.Zeros((GlyphCount() + 1) * 2); // every glyph empty
    return w.Bytes;
}

QByteArray Cmap() {
    struct Segment {
        uint16_t start, end;
        int16_t delta;
    };
    QList<Segment> segments;
    int glyph = 1;
    for (const auto& range : kRanges) {
        segments.append({range.first, range.second, int16_t(glyph - range.first)});
        glyph += range.second - range.first + 1;
    }
    segments.append({0xFFFF, 0xFFFF, 1});
    const int count = int(segments.size());
    int power = 1, log = 0;
    while (power * 2 <= count) power *= 2, ++log;

    Writer sub;
    sub.U16(4);
    sub.U16(uint16_t(16 + 8 * count)); // length
    sub.U16(0);                        // language
    sub.U16(uint16_t(2 * count)), sub.U16(uint16_t(2 * power)), sub.U16(uint16_t(log)),
        sub.U16(uint16_t(2 * count - 2 * power));
    for (const Segment& s : segments) sub.U16(s.end);
    sub.U16(0);
    for (const Segment& s : segments) sub.U16(s.start);
    for (const Segment& s : segments) sub.I16(s.delta);
    for (int i = 0; i < count; ++i) sub.U16(0); // no range offsets

    Writer w;
    w.U16(0), w.U16(1);            // version, one subtable
    w.U16(3), w.U16(1), w.U32(12); // Windows, Unicode BMP
    w.Bytes.append(sub.Bytes);
    return w.Bytes;
}

QByteArray Name() {
    const QStringList names = {QString::fromLatin1(kFamily), QStringLiteral("Regular"),
                               QString::fromLatin1(kFamily), QStringLiteral("KelboRoundMetrics")};
    const uint16_t ids[] = {1, 2, 4, 6};
    Writer strings;
    Writer w;
    w.U16(0), w.U16(uint16_t(names.size())), w.U16(uint16_t(6 + 12 * names.size()));
    for (int i = 0; i < names.size(); ++i) {
        const int offset = int(strings.Bytes.size());
        for (const QChar c : names[i]) strings.U16(c.unicode());
        w.U16(3), w.U16(1), w.U16(0x0409), w.U16(ids[i]);
        w.U16(uint16_t(names[i].size() * 2)), w.U16(uint16_t(offset));
    }
    w.Bytes.append(strings.Bytes);
    return w.Bytes;
}

QByteArray Post() {
    Writer w;
    w.U32(0x00030000);
    w.U32(0);               // italic angle
    w.I16(-100), w.I16(50); // underline position, thickness
    w.U32(1);               // fixed pitch
    w.Zeros(16);
    return w.Bytes;
}

uint32_t Checksum(QByteArray table) {
    while (table.size() % 4) table.append('\0');
    uint32_t sum = 0;
    for (int i = 0; i < table.size(); i += 4)
        sum += uint32_t(uint8_t(table[i])) << 24 | uint32_t(uint8_t(table[i + 1])) << 16 |
               uint32_t(uint8_t(table[i + 2])) << 8 | uint8_t(table[i + 3]);
    return sum;
}

QByteArray FontFile() {
    // In the order of their tags, as the table directory wants them.
    const QList<QPair<QByteArray, QByteArray>> tables = {
        {"OS/2", Os2()},  {"cmap", Cmap()}, {"glyf", QByteArray(4, '\0')},
        {"head", Head()}, {"hhea", Hhea()}, {"hmtx", Hmtx()},
        {"loca", Loca()}, {"maxp", Maxp()}, {"name", Name()},
        {"post", Post()}};
    const int count = int(tables.size());
    int power = 1, log = 0;
    while (power * 2 <= count) power *= 2, ++log;

    Writer w;
    w.U32(0x00010000);
    w.U16(uint16_t(count)), w.U16(uint16_t(16 * power)), w.U16(uint16_t(log)),
        w.U16(uint16_t(16 * count - 16 * power));
    uint32_t offset = 12 + 16 * count;
    QByteArray data;
    for (const auto& [tag, table] : tables) {
        w.Bytes.append(tag);
        w.U32(Checksum(table));
        w.U32(offset);
        w.U32(uint32_t(table.size()));
        QByteArray padded = table;
        while (padded.size() % 4) padded.append('\0');
        data.append(padded);
        offset += uint32_t(padded.size());
    }
    return w.Bytes + data;
}

} // namespace

QString RoundMetricsFontFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFontFromData(FontFile());
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.value(0);
    }();
    return family;
}
