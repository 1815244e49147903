#include "ResultLabel.h"

#include "LineBreak.h"
#include "RunNumberFormat.h"

QString ResultLabelText(double elapsedMs, quint32 crc)
{
    return QStringLiteral("Errechnet in ") + FormatRunNumber(elapsedMs / 1000) +
           QStringLiteral(" sek.") + LineBreak + QStringLiteral("Crc32 : ") + QString::number(crc);
}

QString FailureLabelText(const QString &reason)
{
    return QStringLiteral("Fehler:") + LineBreak + reason;
}
