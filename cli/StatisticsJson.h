#pragma once

#include "cli/RunSequence.h"
#include "runs/RoundStatistics.h"

#include <QJsonObject>

// The "statistics" object of nolvak-cli's JSON document (docs/nolvak-cli-json.md): the spread of
// the counted runs' times, the runs that did not count and what ended the run.
QJsonObject StatisticsObject(const RoundStatistics &statistics, const RunSequence &sequence);
