#pragma once

#include "env/RunConditions.h"

#include <QLocale>
#include <QString>

#include <optional>

// The words a language states a run's conditions in. The window's German and nolvak-cli's English
// follow the same rules with them, so that the two never tell one run differently.
struct ConditionWords
{
    QString unknown;  // where the machine has no such source
    QString noEvents; // "keine"
    QString oneEvent; // "1 Ereignis"
    QString events;   // "%1 Ereignisse"
    QChar rangeDash;  // between the ends of a range
};

// A clock in GHz with two decimals, "3,61", in the locale's decimal separator.
QString Gigahertz(qint64 khz, const QLocale &locale);
// The clock range seen during the run, "3,20–3,61 GHz", in the locale's decimal separator; one
// figure where both ends read the same.
QString ClockRangeText(const RunConditions &conditions, const ConditionWords &words,
                       const QLocale &locale);
// The throttle events during the run: none, one or their count.
QString ThrottleEventsText(const std::optional<qint64> &events, const ConditionWords &words);
