#pragma once
// The settings store over the table "configuration": one key, one text value. Booleans are "T"/"F"
// (only "T" reads as true), numbers decimal text that keeps its low bits in the field's width.

#include "core/data/tConfig.h"
#include <QString>
#include <QStringList>

// Stores value under key (adds the key when absent). Database errors reach the caller.
void SetConfigValue(const QString& key, const QString& value);
// The stored value of key, or empty text when the key is absent or its value NULL.
QString GetConfigValue(const QString& key);
// Refills AppConfig from the table. A number that does not convert raises EConvertError; the fields
// read before it keep their new values, the later ones their old values.
void LoadConfiguration();
// The same for any record (tests and tools).
void LoadConfigurationInto(tConfig& config);

// The keys LoadConfiguration reads, in the order it reads them (tests hold the order and the seed
// file against it).
const QStringList& ConfigurationKeys();

// Strict decimal conversion: an optional "-" and digits only, within 32 bits; raises EConvertError
// "'%s' is not a valid integer value" otherwise.
int32_t StrToInt(const QString& text);
// "T" for true, "F" for false.
inline QString BoolToStr(bool value) {
    return value ? QStringLiteral("T") : QStringLiteral("F");
}
inline bool StrToBool(const QString& text) {
    return text == QLatin1String("T");
}
