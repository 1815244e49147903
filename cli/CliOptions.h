#pragma once

#include "engine/SpigotKernels.h"
#include "runs/ResultsDatabase.h"
#include "runs/StabilityRule.h"
#include "runs/ThreadPriority.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>

// How many workers a run asks for: as the window chooses them, one per physical core, or a number.
struct WorkerRequest
{
    enum class Kind
    {
        Auto,
        All,
        Exact
    };
    Kind kind = Kind::Auto;
    int count = 0; // for Exact
};

// What nolvak-cli does: run the benchmark, list the stored rounds, compare result documents, take
// one worker from core to core or measure how the work per second grows with the workers.
enum class CliTask
{
    Run,
    History,
    Compare,
    Cycle,
    Scaling
};

// The rounds --history lists unless --limit says otherwise.
inline constexpr int DefaultHistoryLimit = 50;

// What the command line asks of nolvak-cli.
struct CliOptions
{
    CliTask task = CliTask::Run;
    // --history: which stored rounds (-d and -w), at most how many.
    RoundFilter historyFilter;
    int historyLimit = DefaultHistoryLimit;
    // --compare: the files of result documents, in the order given.
    QStringList compareFiles;

    std::int32_t digitCount = 8192;
    WorkerRequest workers;
    ThreadPriority priority = ThreadPriority::tpNormal;
    QString priorityName = QStringLiteral("normal");
    SpigotKernel kernel = SpigotKernels::Best();
    bool pin = false;
    // A stability run repeats until either limit is reached, or until the round means vary by
    // less than untilStable percent, at most maxRuns times; with no limit it runs once.
    std::optional<int> repeat;
    std::optional<std::chrono::seconds> duration;
    std::optional<double> untilStable;
    int maxRuns = StabilityRule::DefaultMaxRuns;
    int warmup = 0; // rounds first that count for nothing
    bool keepGoing = false;
    bool verbose = false; // a line for every run of a stability run
    bool json = false;    // also for --history and --compare
    bool quiet = false;
    bool noHistory = false; // keeps the run out of the results database
    // --cycle-cores: the worker's time on each stop, and whether every logical CPU is one.
    std::chrono::milliseconds cycleTime = std::chrono::seconds(10);
    bool cycleLogical = false;
    // --trace: the CSV file of the run's trace.
    std::optional<QString> traceFile;

    bool isStabilityRun() const { return repeat || duration || untilStable; }
};

// The command line read: options to run with, or a text to print and the status to end with
// (--help and --version on standard output with 0, a usage error on standard error with 1).
struct ParsedCommandLine
{
    std::optional<CliOptions> options;
    QString message;
    int exitStatus = 0;
};

// arguments includes the program name first, as QCoreApplication::arguments() gives it.
ParsedCommandLine ParseCommandLine(const QStringList &arguments);
