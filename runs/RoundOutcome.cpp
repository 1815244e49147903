#include "runs/RoundOutcome.h"

#include <algorithm>

RoundOutcome OutcomeOf(const StoredRound &round)
{
    if (round.failed)
        return RoundOutcome::Failed;
    if (HasVerdict(round, QStringLiteral("wrong")))
        return RoundOutcome::Wrong;
    if (HasVerdict(round, QStringLiteral("disagreeing")))
        return RoundOutcome::Disagreeing;
    const bool allCorrect =
        !round.results.empty() &&
        std::all_of(round.results.begin(), round.results.end(), [](const StoredResult &result) {
            return result.verdict == QLatin1String("correct");
        });
    return allCorrect ? RoundOutcome::Correct : RoundOutcome::Unchecked;
}

QString RoundOutcomeName(RoundOutcome outcome)
{
    switch (outcome) {
    case RoundOutcome::Correct:
        return QStringLiteral("correct");
    case RoundOutcome::Unchecked:
        return QStringLiteral("unchecked");
    case RoundOutcome::Disagreeing:
        return QStringLiteral("disagreeing");
    case RoundOutcome::Wrong:
        return QStringLiteral("wrong");
    case RoundOutcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}

QString RoundOutcomeText(RoundOutcome outcome)
{
    switch (outcome) {
    case RoundOutcome::Correct:
        return QStringLiteral("richtig");
    case RoundOutcome::Unchecked:
        return QStringLiteral("ungeprüft");
    case RoundOutcome::Disagreeing:
        return QStringLiteral("uneinig");
    case RoundOutcome::Wrong:
        return QStringLiteral("falsch");
    case RoundOutcome::Failed:
        break;
    }
    return QStringLiteral("fehlgeschlagen");
}

bool HasVerdict(const StoredRound &round, const QString &verdict)
{
    return std::any_of(round.results.begin(), round.results.end(),
                       [&](const StoredResult &result) { return result.verdict == verdict; });
}
