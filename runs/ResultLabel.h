#pragma once

#include <QString>

// The two-line text a finished slot shows under its digits: the seconds and the CRC-32.
QString ResultLabelText(double elapsedMs, quint32 crc);

// The two-line text of a slot whose run failed: "Fehler:" above the reason.
QString FailureLabelText(const QString &reason);
