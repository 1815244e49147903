#include "runs/RoundStanding.h"

RoundStanding StandingOf(const StoredRound &round)
{
    // Compared with no earlier round, a comparison says only what speaks against the round itself.
    return {round.id, OutcomeOf(round), CompareRound(round, {}).reasons};
}
