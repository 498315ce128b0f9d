#pragma once
// Date-time values as the schedule computes with them: days since 1899-12-30 as a double whose
// fraction is the time of day, in local time.

#include <QDate>
#include <QDateTime>
#include <QTime>

using TDateTime = double;

// The calendar date 1899-12-30 is day 0. The program counts from dates it reads; tests build theirs
// with this.
TDateTime EncodeDate(int year, int month, int day);
// Raises EConvertError("Invalid argument to time encode") for a time outside the day.
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime DateOf(TDateTime value);
// 1 Sunday .. 7 Saturday.
int DayOfWeek(TDateTime value);

TDateTime DateTimeToTDateTime(const QDateTime& value);
QDateTime TDateTimeToDateTime(TDateTime value);
QDate TDateTimeToDate(TDateTime value);

// The current local time, from the clock seam (Seams.h).
TDateTime Now();
