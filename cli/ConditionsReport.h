#pragma once

#include "env/RunConditions.h"
#include "runs/RunComparability.h"

#include <QStringList>

#include <vector>

// The conditions a run was measured under, in nolvak-cli's reports. disturbedWorkers holds the
// numbers (from 1, ascending) of the workers whose time was not their engine's alone in some run.

// Text lines after the results, "governor: performance", "clock range: 3.20-3.61 GHz", … with
// "unknown" where the machine has no such source, then one line "not comparable: …" per reason.
QStringList ConditionLines(const RunConditions &conditions,
                           const std::vector<int> &disturbedWorkers);

// One reason, as the "not comparable: …" line words it: "the governor saves power".
QString NotComparableWords(const NotComparable &reason);
