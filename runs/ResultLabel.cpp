#include "ResultLabel.h"

#include "Crc32.h"
#include "LineBreak.h"
#include "RunNumberFormat.h"

QString ResultLabelText(double elapsedMs, quint32 crc)
{
    return QStringLiteral("Errechnet in ") + FormatRunNumber(elapsedMs / 1000) +
           QStringLiteral(" sek.") + LineBreak + QStringLiteral("Crc32 : ") + Crc32Text(crc);
}

QString FailureLabelText(const QString &reason)
{
    return QStringLiteral("Fehler:") + LineBreak + reason;
}
