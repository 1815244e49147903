/*
 * Formats a round's finish time in the local time zone and its mean with a unit.
 */
#include "app/HistoryTexts.h"

#include "runs/RunNumberFormat.h"

QString HistoryDateText(const QDateTime &finished)
{
    return finished.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString MeanSecondsText(double seconds)
{
    return FormatShortRunNumber(seconds) + QStringLiteral(" sek.");
}
