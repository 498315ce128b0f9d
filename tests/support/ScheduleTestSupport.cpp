/*
 * Implements the schedule-test helpers. At builds a date value. ScriptedRandom is installed
 * through SetRandom for its lifetime. ScheduleDatabase keeps a temporary program folder's data
 * module open while it lives. ScopedTimeZone sets TZ and undoes it on destruction.
 */
#include "ScheduleTestSupport.h"

#include "MakeDatabase.h"
#include "core/Messages.h"
#include "core/data/Database.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"

#include <ctime>

TDateTime At(int year, int month, int day, int hour, int minute, int second, int msec) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, msec);
}

ScriptedRandom::ScriptedRandom(QList<int> values) : m_values(std::move(values)) {
    SetRandom(this);
}
ScriptedRandom::~ScriptedRandom() {
    SetRandom(nullptr);
}

// The bounds are recorded even when a queued value is used, and queued values are returned without
// being checked against them. With values {3}, Between(1,5) then Between(2,9) return 3, then 2.
int ScriptedRandom::Between(int low, int high) {
    Calls.append({low, high});
    return m_values.isEmpty() ? low : m_values.takeFirst();
}

ScheduleDatabase::ScheduleDatabase() {
    m_folder.OpenDataModule(false);
}

// The data module is closed first. InitConfig then resets AppConfig, so settings a test changed do
// not carry into the next test.
ScheduleDatabase::~ScheduleDatabase() {
    m_folder.CloseDataModule();
    InitConfig(AppConfig);
}

int ScheduleDatabase::AddFile(const QString& folder, const QString& filename) {
    TTable& files = dataMod->tabFiles;
    files.Append();
    files.SetField(QStringLiteral("folder"), folder);
    files.SetField(QStringLiteral("filename"), filename);
    files.Post();
    // The id is read after Post, while the cursor is still on the new row. First then moves the
    // cursor back to the first row.
    const int id = files.FieldAsInteger(QStringLiteral("id"));
    files.First();
    return id;
}

void ScheduleDatabase::AddFileWithId(int id, const QString& folder, const QString& filename) {
    TTable& files = dataMod->tabFiles;
    files.Append();
    files.SetField(QStringLiteral("id"), id);
    files.SetField(QStringLiteral("folder"), folder);
    files.SetField(QStringLiteral("filename"), filename);
    files.Post();
    files.First();
}

QString ScheduleDatabase::StoredValue(Setting key) const {
    TQuery query(dataMod->cnData);
    // A new query on the connection reads the file's stored row under SettingName(key). When there
    // is no such row, the result is a null QString.
    query.SetSQL(QStringLiteral("SELECT value FROM configuration WHERE key = ?"), {SettingName(key)});
    query.Open();
    return query.Eof() ? QString() : query.FieldByName(QStringLiteral("value")).toString();
}

// Whether TZ was set is kept apart from its value, so that the destructor can tell an unset TZ
// from an empty one.
ScopedTimeZone::ScopedTimeZone(const char* zone)
    : m_old(qgetenv("TZ")), m_hadOld(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    // tzset makes the C library read TZ again now. Without it, local-time conversions could keep
    // using the old zone.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_hadOld)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    tzset();
}
