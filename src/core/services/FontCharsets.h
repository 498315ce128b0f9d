#pragma once
// The character sets a font face offers, by their Windows names.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

struct TCharSetRec {
    const char* Name;
    std::int32_t Charset;
};

// The Windows character sets by name, in their fixed order; the first row is the default of theme
// files.
extern const std::array<TCharSetRec, 19> CharSetTable;

// Appends to List the names (CharSetTable, else "Unknown charset %d") of the character sets the face
// offers, in the order the system reports them. Names already in List stay, and none is added twice.
void GetFontCharsets(const QString& FaceName, QStringList& List);
// One reported character set: appends its name unless List holds it; returns 1 (go on).
int EnumCharsetsProc(int Charset, QStringList& List);
