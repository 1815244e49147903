#pragma once

#include "runs/StoredRound.h"

#include <QByteArray>

#include <vector>

// Stored rounds, read whole, as a CSV file (RFC 4180) for spreadsheets and scripts: UTF-8, a header
// row, one row per round, lines ended by CR LF, numbers with a decimal point. The names and words
// are those of nolvak-cli's JSON report and --history: "result" is the round's outcome ("wrong",
// …, "correct"), "not_comparable" the codes of the reasons against comparing its time, separated
// by commas ("throttled,disturbed_worker:2"), empty for a comparable round.
QByteArray HistoryCsv(const std::vector<StoredRound> &rounds);
