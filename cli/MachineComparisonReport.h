#pragma once

#include "cli/MachineComparison.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// nolvak-cli --compare's report of the machines it ranked.

// aligned (for a terminal): a table of the ranked documents (rank, host, processor, engine
// kernel, digits, workers, mean seconds, "fastest" or "+12.3 %", file), then, after a blank line
// and "not comparable:", one of the documents set apart (host to mean seconds, file, why in
// words). Otherwise one line per document of tab-separated fields for scripts: "ranked", rank,
// host, processor, engine kernel, digits, workers, mean seconds, percent slower than the fastest
// ("0.0" for it), file, position in the file; a document set apart as "not_comparable", "-",
// host to mean seconds, its reasons' codes separated by commas ("disturbed_worker:2" with the
// worker), file, position.
QStringList ComparisonLines(const MachineComparison &comparison, bool aligned);

// An error line for each refused document: "nolvak-cli: b.json: not compared: a CRC-32 is not
// the known one (run 1, worker 2: 12345, expected 2940059114)", "b.json, document 2: …" where the
// file held several.
QStringList RefusedLines(const MachineComparison &comparison);

// One JSON object of the three lists (docs/nolvak-cli-json.md).
QByteArray ComparisonJson(const MachineComparison &comparison);
