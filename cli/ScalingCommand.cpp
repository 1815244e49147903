#include "cli/ScalingCommand.h"

#include "cli/ErrorLine.h"
#include "cli/ExitStatus.h"
#include "cli/OptionValues.h"
#include "cli/ScalingReport.h"
#include "cli/TextReport.h"
#include "cli/TraceOption.h"
#include "env/TrimmedOfControls.h"
#include "runs/ProgressText.h"
#include "runs/ResultsDatabase.h"
#include "runs/RoundRecord.h"
#include "runs/StabilityRule.h"
#include "runs/StabilitySummary.h"

#include <QSysInfo>

#include <algorithm>
#include <iterator>

namespace {

bool IsFaulty(const RoundResult &run)
{
    return std::ranges::any_of(run.workers, [](const WorkerResult &result) {
        return result.isWrong() || result.outcome == WorkerResult::Outcome::Failed;
    });
}

// What the results database keeps of a count: its runs but the disturbed ones, which were
// repeated, so that the stored mean is the reported one.
std::vector<RoundResult> StoredRuns(const ScalingCount &count)
{
    std::vector<RoundResult> runs;
    std::ranges::copy_if(count.runs, std::back_inserter(runs),
                         [](const RoundResult &run) { return IsCountedRun(run) || IsFaulty(run); });
    return runs;
}

QDateTime NowInWholeSeconds()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()).toUTC();
}

} // namespace

ScalingCommand::ScalingCommand(const CliOptions &options, CliStreams streams,
                               const SystemFacts &facts, std::vector<ScalingStep> steps,
                               QString machineRoot)
    : m_options(options), m_steps(std::move(steps)), m_machineRoot(std::move(machineRoot)),
      m_output(streams, [this] {
          if (m_benchmark)
              m_benchmark->stop();
      })
{
    m_header.facts = facts;
}

ScalingCommand::~ScalingCommand() = default;

int ScalingCommand::exec()
{
    if (m_steps.empty()) {
        m_output.writeError(
            ErrorLine(QStringLiteral("--scaling: the processor's topology cannot be read, "
                                     "so its cores are not known")));
        return ExitStatus::UsageOrOutput;
    }
    m_header.kernel = QString::fromLatin1(SpigotKernels::Name(m_options.kernel));
    m_header.digitCount = m_options.digitCount;
    m_header.workers = m_steps.back().workers();
    m_header.priority = PriorityStoredName(PriorityInForce(m_options.priority));
    m_header.requestedPriority = m_options.priorityName;
    m_header.pinned = true;
    m_header.host = QSysInfo::machineHostName();
    const auto errorLine = [this](const QString &line) { m_output.writeError(line); };
    TraceOption trace(m_options.traceFile, m_header.workers, m_machineRoot);
    if (!trace.open(errorLine))
        return ExitStatus::UsageOrOutput;
    const bool text = !m_options.json;
    if (text && !m_options.quiet)
        m_output.writeLines(HeaderLines(m_header));

    std::unique_ptr<ResultsDatabase> database;
    if (!m_options.noHistory) {
        database = std::make_unique<ResultsDatabase>();
        if (!database->notice().isEmpty())
            m_output.writeError(ErrorLine(database->notice()));
    }
    m_output.showProgress([this] { return progressText(); });
    // Between two counts or turns no worker runs: the row's worker fields stay empty.
    trace.start(
        [this] {
            return m_benchmark ? TracedWorkersOf(m_benchmark->round())
                               : std::vector<TracedWorker>();
        },
        errorLine);
    for (const ScalingStep &step : m_steps)
        if (m_output.failed() || !measure(step, database.get()))
            break;
    trace.finish();
    m_output.hideProgress();

    std::vector<RoundResult> runs;
    for (const ScalingCount &count : m_counts)
        runs.insert(runs.end(), count.runs.begin(), count.runs.end());
    const int status = ExitStatus::Of(Summarize(runs), m_signal);
    if (text) {
        QStringList closing;
        if (!m_options.quiet) {
            closing << ScalingTableLines(m_counts) << ScalingNotComparableLines(m_counts);
            if (m_signal != 0)
                closing << InterruptedLine(m_signal);
        }
        if (const std::optional<double> seconds = OneWorkerSeconds(m_counts))
            closing << MeanTimeLine(*seconds);
        m_output.writeLines(closing);
    } else if (!m_output.failed()) {
        const QByteArray document =
            ScalingJsonReport(m_header, m_counts, NowInWholeSeconds(), m_signal, status);
        m_output.write(document);
    }
    if (m_output.reportFailure())
        return ExitStatus::UsageOrOutput;
    return status;
}

void ScalingCommand::interrupt(int signal)
{
    if (m_signal == 0)
        m_signal = signal;
    if (m_benchmark)
        m_benchmark->stop();
}

bool ScalingCommand::measure(const ScalingStep &step, ResultsDatabase *database)
{
    if (m_signal != 0)
        return false;
    BenchmarkPlan plan;
    plan.digitCount = m_options.digitCount;
    plan.workerCpus.assign(step.cpus.begin(), step.cpus.end());
    plan.kernel = m_options.kernel;
    plan.priority = m_options.priority;
    // The count ends once its runs settle, at its cap of runs, or at a wrong or failed result.
    plan.limits.untilStable =
        StabilityRule{m_options.untilStable.value_or(StabilityRule::DefaultPercent)};
    plan.limits.maxRounds = m_options.maxRuns;
    plan.machineRoot = m_machineRoot;
    plan.allowedCpus = step.cpus;
    Benchmark benchmark(plan);
    if (m_compute)
        benchmark.setCompute(m_compute);
    ScalingCount &count = m_counts.emplace_back(ScalingCount{step, {}, {}, false});
    m_benchmark = &benchmark;
    count.conditions =
        benchmark.run([this, &count](const RoundResult &run) { return countRun(count, run); });
    count.settled = benchmark.sequence().end() == RunEnd::Stable;
    m_benchmark = nullptr;

    const RoundSetup setup{
        QStringLiteral("nolvak-cli"), m_header.host,  m_header.facts,    m_header.kernel,
        m_header.digitCount,          step.workers(), m_header.priority, true};
    if (database)
        if (const std::optional<StoredRound> round =
                RoundRecord(setup, StoredRuns(count), count.conditions, NowInWholeSeconds()))
            if (const QString problem = database->store(*round); !problem.isEmpty())
                m_output.writeError(ErrorLine(QStringLiteral("results not stored: ") + problem));
    return m_signal == 0 && !m_output.failed() && !std::ranges::any_of(count.runs, IsFaulty);
}

bool ScalingCommand::countRun(ScalingCount &count, const RoundResult &run)
{
    count.runs.push_back(run);
    QStringList faults;
    for (const WorkerResult &result : run.workers)
        if (result.isWrong() || result.outcome == WorkerResult::Outcome::Failed)
            faults << WorkerLine(result, run.round);
    if (!m_options.json) {
        if (m_options.quiet)
            for (const QString &line : faults)
                m_output.writeError(line);
        else if (!m_output.writeLines(faults))
            return false;
    }
    return true;
}

QString ScalingCommand::progressText() const
{
    if (!m_benchmark || m_counts.empty())
        return {};
    const ProgressEstimate estimate =
        EstimateProgress(m_benchmark->roundProgress(), m_benchmark->roundElapsedMs());
    return QStringLiteral("workers %1, run %2: %3 %")
        .arg(m_counts.back().step.workers())
        .arg(m_benchmark->sequence().number())
        .arg(estimate.percent);
}
