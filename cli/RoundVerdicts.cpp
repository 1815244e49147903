#include "RoundVerdicts.h"

#include <algorithm>

void JudgeRound(std::int32_t digitCount, RoundResult &round)
{
    if (KnownCrc32(digitCount)) {
        for (WorkerResult &result : round.workers)
            if (result.isFinished())
                result.verdict = CheckAgainstKnown(digitCount, result.crc);
        return;
    }
    std::array<std::optional<quint32>, 4> crcs{};
    const std::size_t compared = std::min(crcs.size(), round.workers.size());
    for (std::size_t k = 0; k < compared; ++k)
        if (round.workers[k].isFinished())
            crcs[k] = round.workers[k].crc;
    const auto verdicts = CheckAgreement(crcs);
    for (std::size_t k = 0; k < compared; ++k)
        if (round.workers[k].isFinished())
            round.workers[k].verdict = verdicts[k];
}
