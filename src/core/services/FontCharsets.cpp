/*
 * Turns the charset numbers the platform reports for a face into names. Each number goes through
 * EnumCharsetsProc, which looks it up in CharSetTable and appends the name once.
 */
#include "core/services/FontCharsets.h"

#include "platform/FontCharsets.h"

const std::array<TCharSetRec, 19> CharSetTable = {{
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

int EnumCharsetsProc(int Charset, QStringList& List) {
    // A number missing from the table keeps this name, so 75 gives "Unknown charset 75".
    QString name = QStringLiteral("Unknown charset %1").arg(Charset);
    for (const TCharSetRec& row : CharSetTable)
        if (row.Charset == Charset) {
            name = QString::fromLatin1(row.Name);
            break;
        }
    if (!List.contains(name)) List.append(name);
    return 1;
}

void GetFontCharsets(const QString& FaceName, QStringList& List) {
    // The loop stops on a 0 return, which EnumCharsetsProc as written never gives.
    for (const int charset : platform::FontCharsets(FaceName.toStdString()))
        if (EnumCharsetsProc(charset, List) == 0) break;
}
