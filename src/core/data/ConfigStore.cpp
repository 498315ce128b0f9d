#include "core/data/ConfigStore.h"

#include "core/Exceptions.h"
#include "core/data/uData.h"

#include <QDir>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {
// Keeps the low bits of a 32-bit value in a narrower field, as storing into that field does.
template <typename T> T Narrow(const T&, int32_t value) {
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(static_cast<uint32_t>(value)));
}

// A stored value into a field of the settings record, by the field's type.
void Assign(bool& field, const QString& v) {
    field = StrToBool(v);
}
void Assign(QString& field, const QString& v) {
    field = v;
}
template <typename T> void Assign(T& field, const QString& v) {
    field = Narrow(field, StrToInt(v));
}

// A stored value as its field takes it: a picture of the program folder gets its full path there.
QString Decoded(SettingEncoding encoding, const QString& stored) {
    const QLatin1String mark(kProgramFolderMark);
    if (encoding != SettingEncoding::Picture || !stored.startsWith(mark)) return stored;
    return AppConfig.AppPath + QDir::toNativeSeparators(stored.mid(mark.size()));
}

using FieldReader = void (*)(tConfig& c, const QString& v);

// The readers of the keys LoadConfiguration reads, in the settings table's order.
const FieldReader kReaders[] = {
#define KELBO_SETTING_READER(id, name, encoding, shipped, low, high, field)                                  \
    [](tConfig& c, const QString& v) { Assign(c.field, Decoded(SettingEncoding::encoding, v)); },
#define KELBO_SETTING_NOT_READ(...)
    KELBO_SETTINGS(KELBO_SETTING_READER, KELBO_SETTING_NOT_READ)
#undef KELBO_SETTING_READER
#undef KELBO_SETTING_NOT_READ
};
static_assert(std::size(kReaders) == kLoadedSettingCount);

TTable& ConfigTable() {
    TTable& table = dataMod->tabConfig;
    if (!table.Active()) table.Open();
    return table;
}
} // namespace

int32_t StrToInt(const QString& text) {
    bool valid = !text.isEmpty();
    qint64 value = 0;
    int i = 0;
    const bool negative = valid && text[0] == QLatin1Char('-');
    if (negative) i = 1;
    if (i >= text.size()) valid = false;
    for (; valid && i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
            valid = false;
            break;
        }
        value = value * 10 + (ch.unicode() - '0');
        if (value > 2147483648LL) valid = false;
    }
    if (valid) {
        if (negative) value = -value;
        if (value < INT32_MIN || value > INT32_MAX) valid = false;
    }
    if (!valid) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int32_t>(value);
}

namespace {
// The stored value of key (empty for NULL); nothing when the key is absent.
std::optional<QString> StoredValue(const QString& key) {
    TTable& table = ConfigTable();
    if (!table.Locate(QStringLiteral("key"), key)) return std::nullopt;
    const QVariant value = table.FieldByName(QStringLiteral("value"));
    return value.isNull() ? QString() : value.toString();
}

int g_loadedAddedFrom = kFirstLoadedSettingCount;

// Whether key came into the table after the first data.db files were made.
bool AddedLater(Setting key) {
    const int index = static_cast<int>(key);
    if (index < kLoadedSettingCount) return index >= g_loadedAddedFrom;
    return index > static_cast<int>(kLastFirstShippedSetting);
}
} // namespace

void SetSettingsAddedFrom(std::optional<Setting> first) {
    g_loadedAddedFrom = first ? static_cast<int>(*first) : kFirstLoadedSettingCount;
}

QString GetConfigValue(const QString& key) {
    return StoredValue(key).value_or(QString());
}

void SetConfigValue(const QString& key, const QString& value) {
    TTable& table = ConfigTable();
    if (table.Locate(QStringLiteral("key"), key)) {
        table.Edit();
    } else {
        table.Append();
        table.SetField(QStringLiteral("key"), key);
    }
    table.SetField(QStringLiteral("value"), value);
    table.Post();
}

void LoadConfigurationInto(tConfig& config) {
    ConfigTable();
    for (int i = 0; i < kLoadedSettingCount; ++i)
        kReaders[i](config, GetConfigValue(static_cast<Setting>(i)));
}

QString GetConfigValue(Setting key) {
    const std::optional<QString> stored = StoredValue(SettingName(key));
    if (!stored && AddedLater(key)) return QString::fromUtf8(KeyOf(key).Shipped);
    return stored.value_or(QString());
}

namespace {
void CheckEncoding(Setting key, std::initializer_list<SettingEncoding> encodings) {
    for (SettingEncoding e : encodings)
        if (KeyOf(key).Encoding == e) return;
    throw std::logic_error(std::string("setting stored in another encoding: ") + KeyOf(key).Name);
}
} // namespace

void SetConfigValue(Setting key, const QString& value) {
    CheckEncoding(key, {SettingEncoding::Text, SettingEncoding::Days, SettingEncoding::Picture});
    SetConfigValue(SettingName(key), value);
}

void SetConfigValue(Setting key, bool value) {
    CheckEncoding(key, {SettingEncoding::Boolean});
    SetConfigValue(SettingName(key), BoolToStr(value));
}

void SetConfigValue(Setting key, int value) {
    CheckEncoding(key, {SettingEncoding::Number, SettingEncoding::Colour, SettingEncoding::HotKey});
    SetConfigValue(SettingName(key), QString::number(value));
}

void RememberLastWallpaper(int32_t id) {
    AppConfig.WallpaperLastId = id;
    SetConfigValue(Setting::WallpaperLastId, id > 0 ? id : 0);
}

void StoreSettingsTogether(const std::function<void()>& store) {
    TDatabase& db = dataMod->cnData;
    TTable& table = ConfigTable();
    // Inside a transaction someone else opened (an adding run), a savepoint undoes only these keys.
    const bool own = !db.InTransaction();
    if (own)
        db.StartTransaction();
    else
        db.ExecuteDirect(QStringLiteral("SAVEPOINT settings"));
    try {
        store();
        if (own)
            db.Commit();
        else
            db.ExecuteDirect(QStringLiteral("RELEASE settings"));
    } catch (...) {
        // The engine may have ended the transaction itself (a full disk): then there is nothing left
        // to undo. The table held in memory is read again either way, so it shows what is stored.
        try {
            if (own && db.InTransaction()) db.Rollback();
            if (!own && db.InTransaction()) {
                db.ExecuteDirect(QStringLiteral("ROLLBACK TO settings"));
                db.ExecuteDirect(QStringLiteral("RELEASE settings"));
            }
        } catch (const Exception&) {
        }
        try {
            table.Refresh();
        } catch (const Exception&) {
        }
        throw;
    }
}

void LoadConfiguration() {
    LoadConfigurationInto(AppConfig);
}
