/*
 * Gives the finished workers of a round their verdicts, against the known CRC-32 or else against
 * one another.
 */
#include "cli/RoundVerdicts.h"

void JudgeRound(std::int32_t digitCount, RoundResult &round)
{
    if (KnownCrc32(digitCount)) {
        for (WorkerResult &result : round.workers)
            if (result.isFinished())
                result.verdict = CheckAgainstKnown(digitCount, result.crc);
        return;
    }
    std::vector<std::optional<quint32>> crcs(round.workers.size());
    // Unfinished workers keep an empty entry, so index k means the same worker in the CRCs and the
    // verdicts; their own verdict stays untouched.
    for (std::size_t k = 0; k < crcs.size(); ++k)
        if (round.workers[k].isFinished())
            crcs[k] = round.workers[k].crc;
    const std::vector<ResultVerdict> verdicts = CheckAgreement(crcs);
    for (std::size_t k = 0; k < crcs.size(); ++k)
        if (crcs[k])
            round.workers[k].verdict = verdicts[k];
}
