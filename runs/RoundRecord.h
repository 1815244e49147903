#pragma once

#include "env/RunConditions.h"
#include "env/SystemFacts.h"
#include "runs/StoredRound.h"
#include "runs/WorkerResult.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// What a benchmark ran with, as the results database keeps it beside the results.
struct RoundSetup
{
    QString program; // "nolvak" or "nolvak-cli"
    QString host;
    SystemFacts facts;
    QString engineKernel;
    int digits = 0;
    int workers = 0;
    QString priority; // the level in force, by its stored name
    bool pinned = false;
};

// What the results database keeps of a benchmark: its runs that ended without interruption,
// together as one round, a stability run's many runs included; nothing when none did. A run that
// a signal or STOP cut short is left out, as its time says nothing.
std::optional<StoredRound> RoundRecord(const RoundSetup &setup,
                                       const std::vector<RoundResult> &runs,
                                       const RunConditions &conditions, const QDateTime &finished);
