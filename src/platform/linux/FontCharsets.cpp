#include "platform/FontCharsets.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

namespace platform {

namespace {

// Windows character-set numbers.
constexpr int kAnsi = 0, kSymbol = 2, kShiftJis = 128, kHangeul = 129, kGb2312 = 134, kChineseBig5 = 136,
              kGreek = 161, kTurkish = 162, kVietnamese = 163, kHebrew = 177, kArabic = 178, kBaltic = 186,
              kRussian = 204, kThai = 222, kEastEurope = 238;

struct Mapping {
    QFontDatabase::WritingSystem system;
    int charset;
};

// In the order Windows reports a face's character sets (the order of the code-page bits of a font),
// so that the first entry of a Latin font is the Western set.
constexpr Mapping kMappings[] = {
    {QFontDatabase::Cyrillic, kRussian},
    {QFontDatabase::Greek, kGreek},
};
constexpr Mapping kLaterMappings[] = {
    {QFontDatabase::Hebrew, kHebrew},
    {QFontDatabase::Arabic, kArabic},
};
constexpr Mapping kFarMappings[] = {
    {QFontDatabase::Thai, kThai},
    {QFontDatabase::Japanese, kShiftJis},
    {QFontDatabase::SimplifiedChinese, kGb2312},
    {QFontDatabase::Korean, kHangeul},
    {QFontDatabase::TraditionalChinese, kChineseBig5},
    {QFontDatabase::Symbol, kSymbol},
};

// The Latin code pages beyond Western differ by a few letters; a face offers one when it has them.
bool Covers(const QRawFont& font, std::initializer_list<char16_t> letters) {
    if (!font.isValid()) return false;
    for (const char16_t c : letters)
        if (!font.supportsCharacter(QChar(c))) return false;
    return true;
}

} // namespace

std::vector<int> FontCharsets(const std::string& faceName) {
    std::vector<int> charsets;
    const QString face = QString::fromStdString(faceName);
    if (face.isEmpty()) return charsets;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(face);
    if (systems.isEmpty()) return charsets;
    const auto has = [&](QFontDatabase::WritingSystem s) { return systems.contains(s); };

    // Only look at the glyphs of the face itself, never at a substitute the font matcher picked.
    QRawFont raw;
    const QFont font(face);
    if (QFontInfo(font).family().compare(face, Qt::CaseInsensitive) == 0) raw = QRawFont::fromFont(font);

    const bool latin = has(QFontDatabase::Latin);
    if (latin) charsets.push_back(kAnsi);
    if (latin && Covers(raw, {u'\u0150', u'\u0171', u'\u0159', u'\u0165'})) // Ő ű ř ť
        charsets.push_back(kEastEurope);
    for (const Mapping& m : kMappings)
        if (has(m.system)) charsets.push_back(m.charset);
    if (latin && Covers(raw, {u'\u011E', u'\u0131', u'\u015E'})) // Ğ ı Ş
        charsets.push_back(kTurkish);
    for (const Mapping& m : kLaterMappings)
        if (has(m.system)) charsets.push_back(m.charset);
    if (latin && Covers(raw, {u'\u0116', u'\u012E', u'\u0172', u'\u0101'})) // Ė Į Ų ā
        charsets.push_back(kBaltic);
    if (has(QFontDatabase::Vietnamese) ||
        (latin && Covers(raw, {u'\u01A0', u'\u01AF', u'\u0111', u'\u0303'})))
        charsets.push_back(kVietnamese);
    for (const Mapping& m : kFarMappings)
        if (has(m.system)) charsets.push_back(m.charset);
    // Scripts without a Windows character set (Armenian, Georgian, Lao, ...) have no number to report.
    return charsets;
}

} // namespace platform
