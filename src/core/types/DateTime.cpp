/*
 * Converts between the schedule's day-count doubles and Qt dates and times, all measured from
 * 1899-12-30 in local time. Encoding validates its arguments and raises EConvertError; decoding
 * splits a value into its floored day and a millisecond count of the fraction.
 */
#include "core/types/DateTime.h"

#include "core/Exceptions.h"
#include "core/Seams.h"

#include <cmath>

namespace {
// Julian day of 1899-12-30. Constant-initialized, so tables of dates built while the program
// initializes already see it.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr double kMsecPerDay = 86400000.0;
} // namespace

TDateTime EncodeDate(int year, int month, int day) {
    const QDate date(year, month, day);
    // QDate accepts years beyond 9999 and negative ones, so the year bounds are checked apart from
    // validity.
    if (!date.isValid() || year < 1 || year > 9999)
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return static_cast<double>(kEpoch.daysTo(date));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // For example, 12:00:00.000 gives 43200000 / 86400000 = 0.5.
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / kMsecPerDay;
}

TDateTime DateOf(TDateTime value) {
    // floor rounds toward minus infinity, so -0.25 gives -1, not 0.
    return std::floor(value);
}

// Sunday is Qt's 7, giving 7 % 7 + 1 = 1; Monday, Qt's 1, gives 2.
int DayOfWeek(TDateTime value) {
    // Qt numbers Monday 1 .. Sunday 7; the schedule numbers Sunday 1 .. Saturday 7.
    return TDateTimeToDate(value).dayOfWeek() % 7 + 1;
}

TDateTime DateTimeToTDateTime(const QDateTime& value) {
    const QDateTime local = value.toLocalTime();
    return static_cast<double>(kEpoch.daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / kMsecPerDay;
}

QDate TDateTimeToDate(TDateTime value) {
    return kEpoch.addDays(static_cast<qint64>(std::floor(value)));
}

QDateTime TDateTimeToDateTime(TDateTime value) {
    const double days = std::floor(value);
    // Rounding can reach a whole day, e.g. a fraction of 0.9999999999 gives 86400000 ms; the step
    // below moves that to midnight of the next day, as fromMSecsSinceStartOfDay takes only less
    // than a day.
    qint64 msec = std::llround((value - days) * kMsecPerDay);
    QDate date = kEpoch.addDays(static_cast<qint64>(days));
    if (msec >= static_cast<qint64>(kMsecPerDay)) {
        date = date.addDays(1);
        msec -= static_cast<qint64>(kMsecPerDay);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msec)));
}

TDateTime Now() {
    return DateTimeToTDateTime(SystemClock().now());
}
