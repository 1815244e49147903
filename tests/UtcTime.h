#pragma once

#include <QDateTime>
#include <QTimeZone>

// A time in UTC as the program keeps it and writes it ("…Z") on every Qt: Qt 6.4's
// QTimeZone::utc() is a zone of its own, written "+00:00", and Qt 6.8 deprecates the time spec.
inline QDateTime UtcTime(QDate date, QTime time)
{
    return QDateTime(date, time, QTimeZone::utc()).toUTC();
}
