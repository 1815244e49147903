/*
 * Reduces a stored round's results to a single outcome by testing from the worst case to the best,
 * and words that outcome in English for files and in German for the table. The order of the tests
 * in OutcomeOf() is what sets the precedence.
 */
#include "runs/RoundOutcome.h"

#include <algorithm>

RoundOutcome OutcomeOf(const StoredRound &round)
{
    if (HasVerdict(round, QStringLiteral("wrong")))
        return RoundOutcome::Wrong;
    if (HasVerdict(round, QStringLiteral("disagreeing")))
        return RoundOutcome::Disagreeing;
    if (round.failed)
        return RoundOutcome::Failed;
    // all_of is true for an empty list, so without the first check a round read without its
    // results would pass as correct. One result with another verdict or none is enough for
    // Unchecked.
    const bool allCorrect =
        !round.results.empty() &&
        std::all_of(round.results.begin(), round.results.end(), [](const StoredResult &result) {
            return result.verdict == QLatin1String("correct");
        });
    return allCorrect ? RoundOutcome::Correct : RoundOutcome::Unchecked;
}

// False for a round without results, which leaves OutcomeOf() to go by the failed flag.
bool HasVerdict(const StoredRound &round, const QString &verdict)
{
    return std::any_of(round.results.begin(), round.results.end(),
                       [&](const StoredResult &result) { return result.verdict == verdict; });
}

QString RoundOutcomeName(RoundOutcome outcome)
{
    // Without a default, a compiler that checks switches can point out an enumerator missing here.
    // The return at the end gives every path a value.
    switch (outcome) {
    case RoundOutcome::Wrong:
        return QStringLiteral("wrong");
    case RoundOutcome::Disagreeing:
        return QStringLiteral("disagreeing");
    case RoundOutcome::Failed:
        return QStringLiteral("failed");
    case RoundOutcome::Unchecked:
        return QStringLiteral("unchecked");
    case RoundOutcome::Correct:
        break;
    }
    return QStringLiteral("correct");
}

QString RoundOutcomeText(RoundOutcome outcome)
{
    switch (outcome) {
    case RoundOutcome::Wrong:
        return QStringLiteral("falsch");
    case RoundOutcome::Disagreeing:
        return QStringLiteral("uneinig");
    case RoundOutcome::Failed:
        return QStringLiteral("fehlgeschlagen");
    case RoundOutcome::Unchecked:
        return QStringLiteral("ungeprüft");
    case RoundOutcome::Correct:
        break;
    }
    return QStringLiteral("richtig");
}
