#pragma once

#include "cli/Benchmark.h"
#include "cli/CliOptions.h"
#include "cli/CliStreams.h"
#include "cli/RunHeader.h"
#include "cli/RunOutput.h"
#include "cli/ScalingCount.h"
#include "cli/ScalingSteps.h"

#include <memory>
#include <vector>

class ResultsDatabase;

// nolvak-cli --scaling: the same digits on each worker count of steps in turn, each count repeated
// until its times settle, then how the work per second grows with the workers.
class ScalingCommand
{
public:
    // facts are the banner's; the run's conditions are read from the kernel's files under
    // machineRoot (tests give a fixture tree).
    ScalingCommand(const CliOptions &options, CliStreams streams, const SystemFacts &facts,
                   std::vector<ScalingStep> steps, QString machineRoot = QStringLiteral("/"));
    ~ScalingCommand();

    // Replaces every worker's computation, for tests.
    void setCompute(WorkerSlot::Compute compute) { m_compute = std::move(compute); }

    // Measures and reports; returns the exit status.
    int exec();

    // A signal asks the run to end: the workers stop, no further count begins, and what finished
    // is reported.
    void interrupt(int signal);

private:
    // Runs step's count until it settles or gives up; false where the whole run is to end.
    bool measure(const ScalingStep &step, ResultsDatabase *database);
    // Keeps run; false once its count needs no further run.
    bool countRun(ScalingCount &count, const RoundResult &run);
    QString progressText() const;

    CliOptions m_options;
    std::vector<ScalingStep> m_steps;
    QString m_machineRoot;
    WorkerSlot::Compute m_compute;
    RunHeader m_header;
    std::vector<ScalingCount> m_counts;
    Benchmark *m_benchmark = nullptr; // while a count runs
    RunOutput m_output;
    int m_signal = 0;
};
