#pragma once

#include "runs/WorkerResult.h"

#include <map>
#include <optional>
#include <vector>

// What the rounds of a run came to, over every worker's result.
struct StabilitySummary
{
    int rounds = 0;
    int finished = 0;
    int wrong = 0;
    int failed = 0;
    int interrupted = 0;
    std::map<int, int> wrongByCpu; // CPU → wrong results computed on it
    int wrongOnUnknownCpu = 0;
    // Seconds over the finished results; none without one.
    std::optional<double> fastestSeconds;
    std::optional<double> slowestSeconds;
    // The mean of the round means: each round weighs the same, however many of its workers
    // finished.
    std::optional<double> meanSeconds;
    // Workers (numbers from 1, ascending) with a finished result that was disturbed.
    std::vector<int> disturbedWorkers;
};

StabilitySummary Summarize(const std::vector<RoundResult> &rounds);

// The mean seconds of one round's finished results, as the window's summary takes it.
std::optional<double> RoundMeanSeconds(const RoundResult &round);
// The mean seconds of every round that has one, in the order given.
std::vector<double> RoundMeans(const std::vector<RoundResult> &rounds);
