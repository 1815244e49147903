/*
 * Carries one benchmark from placing the workers to the exit status. exec() fixes the order:
 * placement, trace file and plan, then benchmark.run(), which hands finished rounds to
 * reportRound() while liveText() or progressText() supply the progress line. They reach the
 * benchmark through m_benchmark, which points to a local of exec() and is null outside the run.
 * What reportRound() gathers in m_rounds, m_faultyWarmups and m_live is then summed up, compared
 * with earlier rounds, written and stored. exec() does not empty these, so each run needs an
 * object of its own.
 */
#include "cli/CliRun.h"

#include "cli/ComparisonReport.h"
#include "cli/ConditionsReport.h"
#include "cli/ErrorLine.h"
#include "cli/ExitStatus.h"
#include "cli/JsonReport.h"
#include "cli/OptionValues.h"
#include "cli/StatisticsJson.h"
#include "cli/TextReport.h"
#include "cli/TraceOption.h"
#include "cli/WorkerPlacement.h"
#include "env/TrimmedOfControls.h"
#include "runs/ProgressText.h"
#include "runs/ResultsDatabase.h"
#include "runs/RoundRecord.h"
#include "runs/RoundStatistics.h"
#include "runs/StabilitySummary.h"

#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <memory>

// The callback captures this, so the object must not move while m_output exists. It tests
// m_benchmark because output is also written before and after the run.
CliRun::CliRun(const CliOptions &options, CliStreams streams, const SystemFacts &facts,
               const std::vector<int> &coreCpus, QString machineRoot)
    : m_options(options), m_facts(facts), m_coreCpus(coreCpus),
      m_machineRoot(std::move(machineRoot)), m_output(streams, [this] {
          if (m_benchmark)
              m_benchmark->stop();
      })
{
}

int CliRun::exec()
{
    // placement.cpus has one entry per worker, with a value where that worker is pinned. Its size
    // is the number of workers from here on, with auto and all resolved.
    WorkerPlacement placement =
        PlaceWorkers(m_options.workers, m_options.pin, m_facts.PhysicalCore, m_coreCpus);
    if (!placement.error.isEmpty()) {
        m_output.writeError(UsageErrorLine(placement.error));
        return ExitStatus::UsageOrOutput;
    }
    // Opened before the header is written and the run begins, so a file that cannot be opened
    // costs no computing.
    TraceOption trace(m_options.traceFile, static_cast<int>(placement.cpus.size()), m_machineRoot);
    if (!trace.open([this](const QString &line) { m_output.writeError(line); }))
        return ExitStatus::UsageOrOutput;
    m_header = {m_facts,
                QString::fromLatin1(SpigotKernels::Name(m_options.kernel)),
                m_options.digitCount,
                static_cast<int>(placement.cpus.size()),
                PriorityStoredName(PriorityInForce(m_options.priority)),
                m_options.priorityName,
                m_options.pin,
                QSysInfo::machineHostName()};
    // Only pinned workers have a known CPU yet; reportRound() replaces the list with the CPUs the
    // finished round reports.
    for (const std::optional<int> &cpu : placement.cpus)
        if (cpu)
            m_workerCpus.push_back(*cpu);
    const bool text = !m_options.json;
    if (text && !m_options.quiet)
        m_output.writeLines(HeaderLines(m_header));

    BenchmarkPlan plan;
    plan.digitCount = m_options.digitCount;
    plan.workerCpus = placement.cpus;
    plan.kernel = m_options.kernel;
    plan.priority = m_options.priority;
    plan.limits.warmup = m_options.warmup;
    plan.limits.rounds = m_options.repeat;
    if (m_options.duration)
        plan.limits.duration = *m_options.duration;
    if (m_options.untilStable)
        plan.limits.untilStable = StabilityRule{*m_options.untilStable};
    plan.limits.maxRounds = m_options.maxRuns;
    plan.limits.keepGoing = m_options.keepGoing;
    plan.machineRoot = m_machineRoot;
    plan.allowedCpus = m_coreCpus;
    Benchmark benchmark(plan);
    if (m_compute)
        benchmark.setCompute(m_compute);
    // Set up before m_benchmark is, so a refresh in between gets an empty text.
    m_output.showProgress(
        [this] { return m_options.isStabilityRun() ? liveText() : progressText(); });
    // From here on interrupt() and the output's callback can stop the run. It must be set before
    // run(), because reportRound() uses it without a test.
    m_benchmark = &benchmark;
    trace.start([&benchmark] { return TracedWorkersOf(benchmark.round()); },
                [this](const QString &line) { m_output.writeError(line); });
    RunConditions conditions;
    // If writing the header has failed, the run is skipped. The steps below then work on empty
    // rounds, and reportFailure() decides the status.
    if (!m_output.failed())
        conditions = benchmark.run([this](const RoundResult &round) { return reportRound(round); });
    // Called while the benchmark that the trace's callback captured by reference still exists; the
    // trace, declared first, is destroyed after it.
    trace.finish();
    m_benchmark = nullptr;
    m_output.hideProgress();
    const RunSequence &sequence = benchmark.sequence();

    // The report's time and the stored round's, in whole seconds as both write it.
    const QDateTime finished =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()).toUTC();
    const StabilitySummary summary = Summarize(m_rounds);
    // A fault in a warmup must count for the exit status but not for the figures. With five right
    // runs and one wrong warmup, summary covers the five and status is judged from all six.
    std::vector<RoundResult> judged = m_rounds;
    judged.insert(judged.end(), m_faultyWarmups.begin(), m_faultyWarmups.end());
    const int status = ExitStatus::Of(Summarize(judged), m_signal);
    const RoundStatistics statistics = StatisticsOfRounds(m_rounds);
    const RoundSetup setup{
        QStringLiteral("nolvak-cli"), m_header.host,    m_header.facts,    m_header.kernel,
        m_header.digitCount,          m_header.workers, m_header.priority, m_header.pinned};
    const std::optional<StoredRound> round = RoundRecord(setup, m_rounds, conditions, finished);
    const std::unique_ptr<ResultsDatabase> database = round ? openHistory() : nullptr;
    // Compares before the round is stored below, so that it does not meet itself among the earlier
    // ones.
    const std::optional<RoundComparison> comparison =
        database ? compareWithHistory(*database, *round) : std::nullopt;
    if (text) {
        QStringList closing;
        if (!m_options.quiet)
            closing << ConditionLines(conditions, summary.disturbedWorkers);
        if (m_options.isStabilityRun() && !m_options.quiet)
            closing << SummaryLines(summary) << StatisticsLines(statistics, sequence)
                    << EndLine(sequence);
        if (m_signal != 0 && !m_options.quiet)
            closing << InterruptedLine(m_signal);
        if (comparison && !m_options.quiet)
            closing << ComparisonLine(*comparison);
        // The last line of the text report and the only one of these that --quiet keeps; without a
        // mean it is left out.
        if (summary.meanSeconds)
            closing << MeanTimeLine(*summary.meanSeconds);
        m_output.writeLines(closing);
    } else if (!m_output.failed()) {
        m_output.write(JsonReport(m_header, m_rounds, summary,
                                  StatisticsObject(statistics, sequence), conditions, comparison,
                                  finished, m_signal, status));
    }
    // With --no-history the database may be open for the comparison alone. A failure to store is
    // reported but leaves the status as it is.
    if (database && !m_options.noHistory)
        if (const QString problem = database->store(*round); !problem.isEmpty())
            m_output.writeError(ErrorLine(QStringLiteral("results not stored: ") + problem));
    // A failed output outranks the verdict: even a wrong result then ends with UsageOrOutput.
    if (m_output.reportFailure())
        return ExitStatus::UsageOrOutput;
    return status;
}

// The first signal is kept for the report and the status; a later one only asks the benchmark to
// stop again.
void CliRun::interrupt(int signal)
{
    if (m_signal == 0)
        m_signal = signal;
    if (m_benchmark)
        m_benchmark->stop();
}

// Called from within benchmark.run() for each round it reports. The sequence has already classed
// the round, so lastKind() speaks of this one.
bool CliRun::reportRound(const RoundResult &round)
{
    const RunSequence &sequence = m_benchmark->sequence();
    const RunSequence::Kind kind = sequence.lastKind();
    m_workerCpus.clear();
    for (const WorkerResult &result : round.workers)
        if (result.cpu)
            m_workerCpus.push_back(*result.cpu);
    const auto faulty = [](const WorkerResult &result) {
        return result.isWrong() || result.outcome == WorkerResult::Outcome::Failed;
    };
    // Counted rounds alone feed the statistics and the live counts. Others are kept only if a
    // worker was wrong or failed, and then just for the exit status.
    if (kind == RunSequence::Kind::Counted) {
        m_rounds.push_back(round);
        for (const WorkerResult &result : round.workers) {
            m_live.wrong += result.isWrong() ? 1 : 0;
            m_live.failed += result.outcome == WorkerResult::Outcome::Failed ? 1 : 0;
        }
        m_liveMeansStale = true;
    } else if (std::ranges::any_of(round.workers, faulty)) {
        m_faultyWarmups.push_back(round);
    }
    // The JSON document is written at the end by exec(), so nothing is printed here and the run
    // goes on.
    if (m_options.json)
        return true;
    QStringList lines;
    // A warmup takes this way even before a single run, so its workers' lines say that they belong
    // to a warmup.
    if (kind == RunSequence::Kind::Warmup || m_options.isStabilityRun()) {
        lines = stabilityLines(round, kind);
    } else {
        for (const WorkerResult &result : round.workers) {
            const QString line = WorkerLine(result, std::nullopt);
            // With --quiet right results are dropped, but faulty ones still show, through
            // writeError() and apart from the final line.
            if (!m_options.quiet)
                lines << line;
            else if (faulty(result))
                m_output.writeError(line);
        }
        if (!m_options.quiet)
            for (const WorkerResult &result : round.workers)
                if (const QString line = DisturbedLine(result, std::nullopt); !line.isEmpty())
                    lines << line;
    }
    return m_output.writeLines(lines);
}

// Prints little for a long run: a line for the round if it is a warmup or --verbose is on, and one
// for each wrong or failed worker.
QStringList CliRun::stabilityLines(const RoundResult &round, RunSequence::Kind kind)
{
    const bool warmup = kind == RunSequence::Kind::Warmup;
    QStringList lines;
    if (!m_options.quiet && (warmup || m_options.verbose))
        lines << RunLine(round, kind, m_options.warmup);
    for (const WorkerResult &result : round.workers) {
        if (!result.isWrong() && result.outcome != WorkerResult::Outcome::Failed)
            continue;
        const QString line =
            warmup ? WarmupWorkerLine(result, round.round) : WorkerLine(result, round.round);
        if (m_options.quiet)
            m_output.writeError(line);
        else
            lines << line;
    }
    return lines;
}

std::unique_ptr<ResultsDatabase> CliRun::openHistory()
{
    const QString fileName = ResultsDatabase::userFileName();
    // Without a file there is nothing to compare with, and --no-history rules out storing.
    if (m_options.noHistory && !QFileInfo::exists(fileName))
        return nullptr;
    auto database = std::make_unique<ResultsDatabase>(
        fileName, m_options.noHistory ? ResultsDatabase::Access::ReadOnly
                                      : ResultsDatabase::Access::ReadWrite);
    // The database is returned even with a notice, so its users check for problems themselves.
    if (!database->notice().isEmpty())
        m_output.writeError(ErrorLine(database->notice()));
    return database;
}

std::optional<RoundComparison> CliRun::compareWithHistory(const ResultsDatabase &database,
                                                          const StoredRound &round)
{
    QString problem;
    // An empty problem means that the reading worked, even if no earlier round was found.
    const std::vector<StoredRound> earlier =
        database.comparableRoundsLike(round, EarlierRoundsRead, problem);
    if (problem.isEmpty())
        return CompareRound(round, earlier);
    // A database that did not open is the store's to report, unless nothing is stored.
    if (database.isOpen() || m_options.noHistory)
        m_output.writeError(ErrorLine(QStringLiteral("results not compared: ") + problem));
    return std::nullopt;
}

// Run 3 of -r 10 at 40 percent with no estimate of the time left reads: run 3 of 10, 40 %. A
// single run without warmup shows only the part from the percentage on.
QString CliRun::progressText() const
{
    if (!m_benchmark)
        return {};
    const ProgressEstimate estimate =
        EstimateProgress(m_benchmark->roundProgress(), m_benchmark->roundElapsedMs());
    QString text = QStringLiteral("%1 %").arg(estimate.percent);
    if (estimate.msLeft)
        text += QStringLiteral(", about %1 left").arg(TimeLeftText(*estimate.msLeft));
    const RunSequence &sequence = m_benchmark->sequence();
    if (!m_options.isStabilityRun() && !sequence.atWarmup())
        return text;
    QString round =
        sequence.atWarmup()
            ? QStringLiteral("warmup %1 of %2").arg(sequence.number()).arg(m_options.warmup)
            : QStringLiteral("run %1").arg(sequence.number());
    if (!sequence.atWarmup() && m_options.repeat)
        round += QStringLiteral(" of %1").arg(*m_options.repeat);
    // --repeat and --until-stable exclude each other, so at most one of these two limits is added.
    if (!sequence.atWarmup() && m_options.untilStable)
        round += QStringLiteral(" of at most %1").arg(m_options.maxRuns);
    if (m_options.duration)
        round += QStringLiteral(", %1 of %2")
                     .arg(TimeLeftText(m_benchmark->elapsedMs()),
                          TimeLeftText(std::chrono::milliseconds(*m_options.duration).count()));
    return round + QStringLiteral(", ") + text;
}

QString CliRun::liveText()
{
    if (!m_benchmark)
        return {};
    // Computed here rather than per round, so that a long run of short rounds pays for them at
    // most at every refresh, and a run without a terminal never.
    if (m_liveMeansStale)
        m_live.roundMeans = StatisticsOf(m_benchmark->sequence().countedMeans());
    m_liveMeansStale = false;
    // Read anew at each refresh, for the CPUs last known to hold the workers, while the wrong and
    // failed counts come from reportRound().
    m_live.machine = ReadMachineNow(m_machineRoot, m_workerCpus);
    return LiveLine(progressText(), m_live);
}
