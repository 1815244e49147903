#include "cli/MachineReadings.h"
#include "cli/RunSequence.h"
#include "cli/StabilityText.h"
#include "engine/PiEngine.h"
#include "runs/RoundStatistics.h"
#include "runs/StabilitySummary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// What a stability run adds to its rounds, against a round itself: the stopping decision once per
// round, the live figures and line at a refresh of the terminal's line (about four times a
// second), and the closing statistics once per run. A round of 32,768 decimals on one worker is the
// yardstick; the figures are processor time of this thread, which a neighbour's load does not
// inflate.

namespace {

using namespace std::chrono_literals;

RoundResult TwoWorkerRound(int number)
{
    RoundResult round{number, {}};
    for (int worker = 1; worker <= 2; ++worker) {
        WorkerResult result;
        result.worker = worker;
        result.cpu = worker - 1;
        result.outcome = WorkerResult::Outcome::Finished;
        // A spread that never settles, so that the sequence runs to its cap.
        result.elapsedMs = 500 + (number * 37 + worker * 11) % 100;
        result.cpuShare = {result.elapsedMs, result.elapsedMs, 0};
        round.workers.push_back(result);
    }
    return round;
}

// One 32K round of the engine, the yardstick.
void BM_RoundOfThirtyTwoK(benchmark::State &state)
{
    PiEngine engine;
    std::string digits;
    for (auto _ : state) {
        engine.ComputePi(32768, digits);
        benchmark::DoNotOptimize(digits.data());
    }
}

// The stopping decision at the end of each round, over a run that grows round by round.
void BM_SequenceTake(benchmark::State &state)
{
    RunLimits limits;
    limits.untilStable = StabilityRule{};
    limits.maxRounds = std::numeric_limits<int>::max();
    RunSequence sequence(limits);
    int number = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sequence.take(TwoWorkerRound(++number), 0ms));
}

// The live figures over n counted round means, recomputed at a refresh after a round has ended.
void BM_LiveFigures(benchmark::State &state)
{
    std::vector<double> means;
    for (int k = 1; k <= state.range(0); ++k)
        means.push_back(*RoundMeanSeconds(TwoWorkerRound(k)));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatisticsOf(means));
}

// One refresh of the live line: the machine's readings and the text.
void BM_LiveLine(benchmark::State &state)
{
    LiveFigures figures;
    const std::vector<double> means{0.51, 0.52, 0.5, 0.53};
    figures.roundMeans = StatisticsOf(means);
    for (auto _ : state) {
        figures.machine = ReadMachineNow(QStringLiteral("/"), {0, 1});
        benchmark::DoNotOptimize(LiveLine(QStringLiteral("run 7 of at most 30, 45 %"), figures));
    }
}

// The closing figures of a run of n rounds of two workers, once per run.
void BM_ClosingStatistics(benchmark::State &state)
{
    std::vector<RoundResult> rounds;
    for (int k = 1; k <= state.range(0); ++k)
        rounds.push_back(TwoWorkerRound(k));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatisticsOfRounds(rounds));
}

} // namespace

BENCHMARK(BM_RoundOfThirtyTwoK)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SequenceTake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveFigures)->Arg(30)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClosingStatistics)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
