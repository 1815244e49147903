#pragma once

#include "runs/StoredRound.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The stored rounds as nolvak-cli --history lists them, in the order given (newest first).

// aligned (for a terminal): a table of finishing time in local time, digits, workers, engine
// kernel, mean seconds, outcome, program, host, and whether comparable or why not in words.
// Otherwise one line per round of the same fields separated by tabs, for scripts: finishing time
// in UTC (ISO 8601), mean seconds "-" without one, and "yes" or the reasons' codes separated by
// commas ("disturbed_worker:2" with the worker).
QStringList HistoryLines(const std::vector<StoredRound> &rounds, bool aligned);

// One JSON array of the rounds' documents (StoredRoundDocument).
QByteArray HistoryJson(const std::vector<StoredRound> &rounds);
