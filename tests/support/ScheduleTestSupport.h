#pragma once
// Helpers of the schedule and change-command tests: a random source that plays back chosen numbers
// and a wallpaper list in a real temporary database (the clock and the balloon recorder are in
// Recorders.h).

#include "ProgramFolder.h"
#include "Recorders.h"
#include "core/Seams.h"
#include "core/types/DateTime.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A local date and time as a TDateTime.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);

// Installed while it lives; hands out the queued numbers, then the lowest allowed one. Every call is
// recorded with its bounds.
class ScriptedRandom final : public IRandom {
public:
    explicit ScriptedRandom(QList<int> values = {});
    ~ScriptedRandom() override;
    int Between(int low, int high) override;
    QList<QPair<int, int>> Calls;

private:
    QList<int> m_values;
};

// A fresh database with the shipped settings in a temporary folder, opened by a data module that is
// the program's dataMod while this object lives. AppConfig starts from the product values and the
// message texts from their English defaults.
class ScheduleDatabase {
public:
    ScheduleDatabase();
    ~ScheduleDatabase();
    // Appends a row to the wallpaper list through tabFiles and returns its id; the cursor goes back to
    // the first row.
    int AddFile(const QString& folder, const QString& filename);
    // Appends a row with a chosen id.
    void AddFileWithId(int id, const QString& folder, const QString& filename);
    // The value stored under key, read from the database file rather than from the open table.
    QString StoredValue(Setting key) const;

private:
    TestProgramFolder m_folder;
};

// Sets TZ for the test process while it lives (Qt reads local time through the C library).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();

private:
    QByteArray m_old;
    bool m_hadOld;
};
