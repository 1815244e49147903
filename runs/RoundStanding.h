#pragma once

#include "runs/RoundComparison.h"
#include "runs/RoundOutcome.h"
#include "runs/StoredRound.h"

#include <QtGlobal>

#include <vector>

// What a stored round's results say of it, beside what the round itself holds: how they came out
// and what keeps its time from being set against others'.
struct RoundStanding
{
    qint64 id = 0; // the round's
    RoundOutcome outcome = RoundOutcome::Unchecked;
    std::vector<ComparisonReason> reasons; // empty: comparable

    bool operator==(const RoundStanding &) const = default;
};

// round must be read whole: a round without its results would pass for unchecked.
RoundStanding StandingOf(const StoredRound &round);
