#pragma once

#include "cli/Benchmark.h"
#include "cli/CliOptions.h"
#include "cli/CliStreams.h"
#include "cli/RunHeader.h"
#include "cli/RunOutput.h"
#include "cli/StabilityText.h"
#include "runs/ResultsDatabase.h"
#include "runs/RoundComparison.h"

#include <QDateTime>

#include <memory>
#include <optional>
#include <vector>

// One invocation of nolvak-cli with its options read: runs the benchmark and reports it.
class CliRun
{
public:
    // facts are the banner's; coreCpus one usable logical CPU of each physical core; the run's
    // conditions and the processor's fast cores are read from the kernel's files under
    // machineRoot (tests give a fixture tree).
    CliRun(const CliOptions &options, CliStreams streams, const SystemFacts &facts,
           const std::vector<int> &coreCpus, QString machineRoot = QStringLiteral("/"));

    // Replaces every worker's computation, for tests.
    void setCompute(WorkerSlot::Compute compute) { m_compute = std::move(compute); }

    // Runs and reports; returns the exit status.
    int exec();

    // A signal asks the run to end: the workers stop, and what finished is reported.
    void interrupt(int signal);

private:
    bool reportRound(const RoundResult &round);
    // A stability run's lines of a round: one for the run where asked, one of each fault.
    QStringList stabilityLines(const RoundResult &round, RunSequence::Kind kind);
    // The user's results database, to compare the round with and to store it in; none where
    // nothing is stored and there is no file to read. Its failures are lines on standard error
    // and change neither the report nor the exit status.
    std::unique_ptr<ResultsDatabase> openHistory();
    // The round against the earlier ones in database; none where they cannot be read.
    std::optional<RoundComparison> compareWithHistory(const ResultsDatabase &database,
                                                      const StoredRound &round);
    QString progressText() const;
    QString liveText();

    CliOptions m_options;
    SystemFacts m_facts;
    std::vector<int> m_coreCpus;
    QString m_machineRoot;
    WorkerSlot::Compute m_compute;
    RunHeader m_header;
    std::vector<RoundResult> m_rounds; // the counted ones
    // Warmups with a wrong or failed result: they count for nothing but the exit status.
    std::vector<RoundResult> m_faultyWarmups;
    LiveFigures m_live;
    bool m_liveMeansStale = false;    // a round has been counted since they were computed
    std::vector<int> m_workerCpus;    // the CPUs the last round's workers ran on
    Benchmark *m_benchmark = nullptr; // while exec() runs it
    RunOutput m_output;
    int m_signal = 0;
};
