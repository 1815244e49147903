#pragma once

#include "cli/RunHeader.h"
#include "cli/ScalingCount.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <vector>

// A scaling run in nolvak-cli's reports. counts come in the order measured, one worker first: the
// speed-up and efficiency of each are against it.

// An aligned table, one row per count: workers, cpus, counted runs, disturbed runs, mean seconds,
// speed-up, efficiency in percent, settled; "none" for a figure that a count without a counted run
// lacks.
QStringList ScalingTableLines(const std::vector<ScalingCount> &counts);
// For each count the reasons its machine's conditions make its time not comparable, "not
// comparable: 2 workers: the governor saves power"; disturbed runs are not among them, as they
// were repeated and left out of the time.
QStringList ScalingNotComparableLines(const std::vector<ScalingCount> &counts);
// The JSON document, its counts in "scaling" (schema in docs/nolvak-cli-json.md).
QByteArray ScalingJsonReport(const RunHeader &header, const std::vector<ScalingCount> &counts,
                             const QDateTime &finished, int signal, int exitStatus);
// The mean seconds of the first count, one worker's: the final line's.
std::optional<double> OneWorkerSeconds(const std::vector<ScalingCount> &counts);
