/*
 * Joins a formatted number or a reason into a two-line label; milliseconds become seconds first,
 * so 12500 ms is formatted as 12.5.
 */
#include "runs/ResultLabel.h"

#include "env/LineBreak.h"
#include "runs/Crc32.h"
#include "runs/RunNumberFormat.h"

QString ResultLabelText(double elapsedMs, quint32 crc)
{
    return QStringLiteral("Errechnet in ") + FormatRunNumber(elapsedMs / 1000) +
           QStringLiteral(" sek.") + LineBreak + QStringLiteral("Crc32 : ") + Crc32Text(crc);
}

QString FailureLabelText(const QString &reason)
{
    return QStringLiteral("Fehler:") + LineBreak + reason;
}
