#pragma once

#include "runs/StoredRound.h"

#include <QString>

// What a stored round's results came to, taken together: the worst of them decides.
enum class RoundOutcome
{
    Correct,     // every result of a known digit count was right
    Unchecked,   // nothing to check them against, and nothing contradicts them
    Disagreeing, // the workers differ, and none can be told right
    Wrong,
    Failed // some worker's run failed
};

// Reads round's results; a round read without them is Unchecked unless it failed.
RoundOutcome OutcomeOf(const StoredRound &round);
// Whether any of round's results has this verdict ("wrong", …).
bool HasVerdict(const StoredRound &round, const QString &verdict);

// The name nolvak-cli's JSON report gives the verdict ("correct", …, and "failed"), for files.
QString RoundOutcomeName(RoundOutcome outcome);
// The word the history's table shows: "richtig", "ungeprüft", "uneinig", "falsch",
// "fehlgeschlagen".
QString RoundOutcomeText(RoundOutcome outcome);
