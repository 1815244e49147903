#pragma once

#include "cli/RunHeader.h"
#include "env/RunConditions.h"
#include "runs/StoredRound.h"
#include "runs/WorkerResult.h"

#include <QDateTime>

#include <optional>
#include <vector>

// What the results database keeps of one nolvak-cli invocation: its runs that ended without
// interruption, together as one round, a stability run's many runs included; nothing when none
// did. A run that a signal cut short is left out, as its time says nothing.
std::optional<StoredRound> HistoryRound(const RunHeader &header,
                                        const std::vector<RoundResult> &runs,
                                        const RunConditions &conditions, const QDateTime &finished);
