#pragma once
// The settings store over the table "configuration": one key, one text value. Booleans are "T"/"F"
// (only "T" reads as true), numbers decimal text that keeps its low bits in the field's width.

#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The program names its keys by Setting (SettingsKeys.h); the forms taking a key's text are for tests
// and tools that look at the table as it is stored.

// Stores value under key (adds the key when absent). Database errors reach the caller.
void SetConfigValue(const QString& key, const QString& value);
// The stored value of key, or empty text when the key is absent or its value NULL.
QString GetConfigValue(const QString& key);

// The stored value of key as above; a key added to the settings table after the first data.db files
// were made (SettingsKeys.h), and absent from an older one, reads as its shipped value.
QString GetConfigValue(Setting key);
// Stores a value in the key's encoding: text for Text, Days and Picture keys, "T"/"F" for Boolean keys,
// decimal text for Number, Colour and HotKey keys. A value of another kind than the key's raises
// std::logic_error (a slip in the program, not in the data).
void SetConfigValue(Setting key, const QString& value);
void SetConfigValue(Setting key, bool value);
void SetConfigValue(Setting key, int value);
void SetConfigValue(Setting key, const char* value) = delete;

// Makes the list entry id the last wallpaper: in AppConfig, and stored in WALLPAPER_LAST_ID ("0" for
// an id of 0 or below).
void RememberLastWallpaper(int32_t id);

// Runs store, which sets several keys, as one change: when it returns, every key it set is stored;
// when it raises, none is (the database and the table read into memory alike keep the old values)
// and the error reaches the caller. A window's OK stores its keys this way, so that a failure or a
// crash halfway never leaves some keys new and the rest old.
void StoreSettingsTogether(const std::function<void()>& store);
// Refills AppConfig from the table. A number that does not convert raises EConvertError; the fields
// read before it keep their new values, the later ones their old values. A picture stored below
// kProgramFolderMark reads as its full path in the program folder (AppConfig.AppPath).
void LoadConfiguration();
// The same for any record (tests and tools).
void LoadConfigurationInto(tConfig& config);
// Tests: the keys LoadConfiguration reads from first on count as added later, as a key added to the
// table after the first data.db files does (an older data.db may lack them); nothing goes back to
// the table's own first 75.
void SetSettingsAddedFrom(std::optional<Setting> first);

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
