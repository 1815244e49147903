#pragma once

#include "runs/StoredRound.h"

#include <QByteArray>

#include <vector>

// Stored rounds, read whole, as a CSV file (RFC 4180) for spreadsheets and scripts: UTF-8, a header
// row, one row per round, lines ended by CR LF, numbers with a decimal point. The names are those
// of nolvak-cli's JSON report: "result" is the verdict of the round's results ("correct", …,
// "failed"), "not_comparable" the reasons against comparing its time ("wrong", "throttled",
// "disturbed_worker 2"), separated by "; ", empty for a comparable round.
QByteArray HistoryCsv(const std::vector<StoredRound> &rounds);
