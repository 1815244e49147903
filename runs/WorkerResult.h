#pragma once

#include "runs/ResultCheck.h"
#include "runs/RunFailure.h"
#include "runs/ThreadCpuShare.h"

#include <optional>
#include <vector>

// What one worker's run came to, judged against the known result or the round's other workers.
struct WorkerResult
{
    enum class Outcome
    {
        Finished,
        Failed,
        Interrupted
    };

    int worker = 0;         // 1 on
    std::optional<int> cpu; // pinned to, or computed on when it finished
    Outcome outcome = Outcome::Interrupted;
    double elapsedMs = 0;                         // Finished only
    quint32 crc = 0;                              // Finished only
    CpuShare cpuShare;                            // Finished only
    ResultVerdict verdict;                        // Finished only, once judged
    bool judged = false;                          // the verdict is given
    RunFailure failure = RunFailure::EngineFault; // Failed only

    bool isFinished() const { return outcome == Outcome::Finished; }
    // A result that cannot be trusted: wrong, or one of workers that disagree with no majority
    // to tell which of them is right.
    bool isWrong() const
    {
        return isFinished() && (verdict.kind == ResultVerdict::Kind::Wrong ||
                                verdict.kind == ResultVerdict::Kind::Disagreeing);
    }
};

// One run of every worker; a stability run repeats it.
struct RoundResult
{
    int round = 0; // 1 on
    std::vector<WorkerResult> workers;
};
