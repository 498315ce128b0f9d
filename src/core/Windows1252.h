#pragma once
// Windows-1252, the code page of files made on Western Windows systems (theme files, language files,
// searched text files). Its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1
// controls of the same number, so every byte survives a read and a write.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <optional>

// The character a byte stands for.
char16_t Cp1252ToUnicode(unsigned char byte);
// The byte a character is written as; none when the page lacks it.
std::optional<char> UnicodeToCp1252(char16_t c);

QString DecodeCp1252(const QByteArray& bytes);
// Characters the page lacks are written as "?".
QByteArray EncodeCp1252(const QString& text);
