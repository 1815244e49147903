#pragma once

#include "runs/StoredRound.h"

#include <QString>

// What a stored round's results came to, taken together, as nolvak-cli --history words it too:
// a wrong result outweighs disagreeing ones, which outweigh a failed run, which outweighs an
// unchecked result.
enum class RoundOutcome
{
    Wrong,
    Disagreeing, // the workers differ, and none can be told right
    Failed,      // some worker's run failed
    Unchecked,   // nothing to check a result against, and nothing contradicts it
    Correct      // every result was right
};

// Reads round's results; a round read without them is Unchecked unless it failed.
RoundOutcome OutcomeOf(const StoredRound &round);
// Whether any of round's results has this verdict ("wrong", …).
bool HasVerdict(const StoredRound &round, const QString &verdict);

// The name nolvak-cli gives the outcome ("wrong", …, "correct"), for files.
QString RoundOutcomeName(RoundOutcome outcome);
// The word the history's table shows: "falsch", "uneinig", "fehlgeschlagen", "ungeprüft",
// "richtig".
QString RoundOutcomeText(RoundOutcome outcome);
