#pragma once

#include "cli/RunSequence.h"
#include "runs/Round.h"

#include <QElapsedTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What a benchmark runs: every worker computes digitCount decimals with kernel at priority,
// pinned to its CPU where one is given, round after round until its limits end the run.
struct BenchmarkPlan
{
    std::int32_t digitCount = 8192;
    std::vector<std::optional<int>> workerCpus; // one entry per worker
    SpigotKernel kernel = SpigotKernels::Best();
    ThreadPriority priority = ThreadPriority::tpNormal;
    RunLimits limits;
    // Where the kernel's files are (tests give a fixture tree), and the logical CPUs this process
    // may run on: unpinned workers go to fast cores among them.
    QString machineRoot = QStringLiteral("/");
    std::vector<int> allowedCpus;
};

// Runs the rounds of a plan on one Round of its own, on the calling thread's event loop.
class Benchmark
{
public:
    explicit Benchmark(const BenchmarkPlan &plan);

    // Replaces the computation of every worker, for tests.
    void setCompute(const WorkerSlot::Compute &compute);

    // Runs rounds until the plan's limits, stop() or a false answer of onRound, which gets each
    // judged round as soon as its last worker is done, when sequence() has taken it. Returns when
    // the last round's workers have ended, with the conditions of every round.
    RunConditions run(const std::function<bool(const RoundResult &)> &onRound);

    // Ends the run: the workers stop within a group of passes, and the round under way reports
    // them as interrupted. From any code on the event loop's thread.
    void stop();

    // Which rounds count, and what ended the run.
    const RunSequence &sequence() const { return m_sequence; }
    // The round under way: the share of its work done and its milliseconds so far.
    double roundProgress() const { return m_round.progress(); }
    std::int64_t roundElapsedMs() const
    {
        return m_roundClock.isValid() ? m_roundClock.elapsed() : 0;
    }
    std::int64_t elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }
    // Its workers, for those who watch them.
    const Round &round() const { return m_round; }

private:
    void startRound();
    void roundEnded();

    BenchmarkPlan m_plan;
    Round m_round;
    RunSequence m_sequence;
    bool m_stopped = false;
    bool m_running = false;
    bool m_roundOver = false;
    bool m_anotherRound = false;
    std::function<bool(const RoundResult &)> m_onRound;
    QElapsedTimer m_clock;
    QElapsedTimer m_roundClock;
};
