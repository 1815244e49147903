#pragma once

#include "cli/Benchmark.h"
#include "cli/CliOptions.h"
#include "cli/CliStreams.h"
#include "cli/CoreCycle.h"
#include "cli/CycleStopRecord.h"
#include "cli/RunHeader.h"
#include "cli/RunOutput.h"

#include <QDateTime>

#include <vector>

// nolvak-cli --cycle-cores: one pinned worker from stop to stop, its time on each a run of its
// own, lap after lap. A fault ends the worker's turn on that stop (unless --keep-going) but not
// the cycle, so that every core is tried in every lap; between runs only, so that each run is
// charged to the CPU it ran on.
class CycleCommand
{
public:
    // stops one lap's, in order; the run's conditions are read from the kernel's files under
    // machineRoot (tests give a fixture tree).
    CycleCommand(const CliOptions &options, CliStreams streams, const SystemFacts &facts,
                 std::vector<CycleStop> stops, QString machineRoot = QStringLiteral("/"));

    // Replaces the worker's computation, for tests.
    void setCompute(WorkerSlot::Compute compute) { m_compute = std::move(compute); }

    // Runs and reports; returns the exit status.
    int exec();

    // A signal ends the cycle: the worker stops, and what finished is reported.
    void interrupt(int signal);

private:
    // Turn after turn until the laps or the time are used up, a signal or a failed write.
    void runLaps();
    // The worker's turn on stop m_records[index] in lap, for at most time.
    void takeTurn(std::size_t index, int lap, std::chrono::milliseconds time);
    bool reportRun(const CycleStop &stop, int lap, RoundResult run);
    void report(const QDateTime &finished, int status);
    // One stored round per stop, pinned, with its runs of every lap.
    void store(const QDateTime &finished);
    QString progressText() const;

    CliOptions m_options;
    RunHeader m_header;
    QString m_machineRoot;
    WorkerSlot::Compute m_compute;
    std::vector<CycleStopRecord> m_records; // one per stop, in lap order
    std::vector<RoundResult> m_runs;        // every run, numbered through the cycle
    Benchmark *m_benchmark = nullptr;       // during a turn
    RunOutput m_output;
    QString m_turnText; // where the worker is, for the progress line
    int m_signal = 0;
};
