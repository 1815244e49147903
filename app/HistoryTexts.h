#pragma once

#include <QDateTime>
#include <QString>

// How the history words a round's time and its mean, in its table, chart and ranking alike.

// Local time, "14.03.2026 10:26".
QString HistoryDateText(const QDateTime &finished);
// In the window's number format, "12,41 sek.".
QString MeanSecondsText(double seconds);
