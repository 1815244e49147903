/*
 * Measures with one worker on one stop at a time, lap after lap, then reports and stores what was
 * gathered. runLaps() goes through the records, and takeTurn() makes a Benchmark for a single stop
 * and files its runs twice: in m_runs for the whole command and in the stop's record. m_benchmark
 * points to that Benchmark only during the turn; the signal, the output's callback, the trace and
 * the progress line all reach it that way and must find null between turns. The runs and m_signal
 * settle the exit status, unless the output failed.
 */
#include "cli/CycleCommand.h"

#include "cli/CycleReport.h"
#include "cli/ErrorLine.h"
#include "cli/ExitStatus.h"
#include "cli/JsonReport.h"
#include "cli/OptionValues.h"
#include "cli/TextReport.h"
#include "cli/TraceOption.h"
#include "env/TrimmedOfControls.h"
#include "runs/ProgressText.h"
#include "runs/ReportJson.h"
#include "runs/ResultsDatabase.h"
#include "runs/RoundRecord.h"

#include <QElapsedTimer>
#include <QSysInfo>

#include <algorithm>
#include <memory>

CycleCommand::CycleCommand(const CliOptions &options, CliStreams streams, const SystemFacts &facts,
                           std::vector<CycleStop> stops, QString machineRoot)
    : m_options(options), m_header{facts,
                                   QString::fromLatin1(SpigotKernels::Name(options.kernel)),
                                   options.digitCount,
                                   1,
                                   PriorityStoredName(PriorityInForce(options.priority)),
                                   options.priorityName,
                                   true,
                                   QSysInfo::machineHostName()},
      m_machineRoot(std::move(machineRoot)), m_output(streams, [this] {
          if (m_benchmark)
              m_benchmark->stop();
      })
{
    for (const CycleStop &stop : stops) {
        CycleStopRecord record;
        record.stop = stop;
        m_records.push_back(record);
    }
}

int CycleCommand::exec()
{
    if (m_records.empty()) {
        m_output.writeError(
            ErrorLine(QStringLiteral("--cycle-cores: the processor topology cannot be read, "
                                     "so there is no core to pin to")));
        return ExitStatus::UsageOrOutput;
    }
    const auto errorLine = [this](const QString &line) { m_output.writeError(line); };
    TraceOption trace(m_options.traceFile, 1, m_machineRoot);
    // Opened before the header is written, so a trace file that cannot be opened ends the command
    // before any results text.
    if (!trace.open(errorLine))
        return ExitStatus::UsageOrOutput;
    const bool text = !m_options.json;
    if (text && !m_options.quiet)
        m_output.writeLines(HeaderLines(m_header) << CycleLine(
                                m_records.size(), m_options.cycleLogical, m_options.cycleTime));
    m_output.showProgress([this] { return progressText(); });

    // Between two counts or turns no worker runs: the row's worker fields stay empty.
    trace.start(
        [this] {
            return m_benchmark ? TracedWorkersOf(m_benchmark->round())
                               : std::vector<TracedWorker>();
        },
        errorLine);
    runLaps();
    trace.finish();
    m_output.hideProgress();

    // The report's time and the stored rounds', in whole seconds as both write it.
    const QDateTime finished =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()).toUTC();
    // Settled before report(), because the JSON document contains it. A failure to write the
    // report itself comes too late for the document and shows only in the exit status below.
    const int status = ExitStatus::Of(Summarize(m_runs), m_signal);
    report(finished, status);
    // Storing comes before the check for a failed output, so the measured rounds are kept even
    // where the report could not be written.
    if (!m_options.noHistory)
        store(finished);
    if (m_output.reportFailure())
        return ExitStatus::UsageOrOutput;
    return status;
}

void CycleCommand::runLaps()
{
    // Neither -r nor --duration: one lap. --duration may end a lap half-way, and cuts the last
    // turn short to end on time.
    QElapsedTimer clock;
    clock.start();
    // With --duration alone the laps are not counted and only time, a signal or a failed output
    // ends them. With -r 3 alone there are three laps; with both options, whichever limit is
    // reached first ends the run.
    const bool lapsCounted = m_options.repeat || !m_options.duration;
    for (int lap = 1; !lapsCounted || lap <= m_options.repeat.value_or(1); ++lap)
        for (std::size_t k = 0; k < m_records.size(); ++k) {
            std::chrono::milliseconds time = m_options.cycleTime;
            if (m_options.duration) {
                // The clock has run since before the first turn, so time spent between turns
                // counts too. With turns of 10 s and 4 s left, the turn gets 4 s; with nothing
                // left the laps end here, before a turn without time could start.
                const auto left = *m_options.duration - std::chrono::milliseconds(clock.elapsed());
                if (left <= std::chrono::milliseconds(0))
                    return;
                time = std::min(time, left);
            }
            // A signal that arrives between turns finds no benchmark to stop, so m_signal is
            // looked at again before each turn.
            if (m_signal != 0 || m_output.failed())
                return;
            takeTurn(k, lap, time);
        }
}

void CycleCommand::interrupt(int signal)
{
    // The first signal is the one reported; a later one only stops the benchmark again.
    if (m_signal == 0)
        m_signal = signal;
    if (m_benchmark)
        m_benchmark->stop();
}

void CycleCommand::takeTurn(std::size_t index, int lap, std::chrono::milliseconds time)
{
    CycleStopRecord &record = m_records[index];
    BenchmarkPlan plan;
    plan.digitCount = m_options.digitCount;
    plan.workerCpus = {record.stop.cpu};
    plan.kernel = m_options.kernel;
    plan.priority = m_options.priority;
    plan.limits.duration = time;
    plan.limits.keepGoing = m_options.keepGoing;
    plan.machineRoot = m_machineRoot;
    plan.allowedCpus = {record.stop.cpu};
    Benchmark benchmark(plan);
    if (m_compute)
        benchmark.setCompute(m_compute);
    m_turnText = QStringLiteral("lap %1, core %2, cpu %3")
                     .arg(lap)
                     .arg(record.stop.core)
                     .arg(record.stop.cpu);
    m_benchmark = &benchmark;
    std::vector<RoundResult> turnRuns;
    // Runs are numbered through the whole command, whatever number the Benchmark gave them: with 5
    // runs in m_runs the next becomes 6. The number has to be set before the copy into m_runs and
    // before reportRun(), whose fault lines print it.
    const RunConditions conditions = benchmark.run([&](const RoundResult &run) {
        turnRuns.push_back(run);
        turnRuns.back().round = static_cast<int>(m_runs.size()) + 1;
        m_runs.push_back(turnRuns.back());
        return reportRun(record.stop, lap, turnRuns.back());
    });
    // The Benchmark is a local object and dies when this function returns. A pointer left behind
    // would have interrupt() and the progress line use a dead object.
    m_benchmark = nullptr;
    // The conditions come only with the return of run(), so the record gets the turn's runs here,
    // in one piece; during a turn m_runs is ahead of the records.
    record.addTurn(lap, turnRuns, conditions);
}

bool CycleCommand::reportRun(const CycleStop &stop, int lap, RoundResult run)
{
    // With --json nothing is written before the document, so there is no output failure to look
    // for here.
    if (m_options.json)
        return true;
    for (const WorkerResult &result : run.workers)
        if (result.isWrong() || result.outcome == WorkerResult::Outcome::Failed) {
            const QString line = CycleFaultLine(stop, lap, result, run.round);
            // With --quiet the fault lines go out as errors, which leaves the mean time as the
            // only line of results.
            if (m_options.quiet)
                m_output.writeError(line);
            else
                m_output.writeLines({line});
        }
    return !m_output.failed();
}

void CycleCommand::report(const QDateTime &finished, int status)
{
    const StabilitySummary summary = Summarize(m_runs);
    if (m_options.json) {
        std::optional<RunConditions> conditions;
        // A stop without a turn has no measured conditions to add, so records with no laps are
        // left out. The first visited record is taken as it is and the later ones are combined
        // into it; where there was no turn at all, default conditions are reported.
        for (const CycleStopRecord &record : m_records)
            if (record.laps > 0)
                conditions = conditions ? CombinedConditions(*conditions, record.conditions)
                                        : record.conditions;
        QJsonObject document = JsonReportObject(m_header, m_runs, summary, QJsonValue::Null,
                                                conditions.value_or(RunConditions()), std::nullopt,
                                                finished, m_signal, status);
        document.insert(QStringLiteral("cycle"), CycleJson(m_records));
        m_output.write(ReportJson(QJsonDocument(document)));
        return;
    }
    QStringList closing;
    if (!m_options.quiet) {
        closing << CycleTableLines(m_records) << SummaryLines(summary);
        if (m_signal != 0)
            closing << InterruptedLine(m_signal);
    }
    // Stands outside the check for --quiet, so the mean is written there too, as the last line in
    // either case. Without a mean, --quiet has no closing line.
    if (summary.meanSeconds)
        closing << MeanTimeLine(*summary.meanSeconds);
    m_output.writeLines(closing);
}

void CycleCommand::store(const QDateTime &finished)
{
    const RoundSetup setup{QStringLiteral("nolvak-cli"),
                           m_header.host,
                           m_header.facts,
                           m_header.kernel,
                           m_header.digitCount,
                           1,
                           m_header.priority,
                           true};
    std::unique_ptr<ResultsDatabase> database;
    for (const CycleStopRecord &record : m_records) {
        // A stored round's runs count from 1.
        std::vector<RoundResult> runs = record.runs;
        // The records carry the command's numbers: a stop with runs 3, 4 and 9 is stored with 1, 2
        // and 3. Only the copy is changed.
        for (std::size_t k = 0; k < runs.size(); ++k)
            runs[k].round = static_cast<int>(k) + 1;
        const std::optional<StoredRound> round =
            RoundRecord(setup, runs, record.conditions, finished);
        if (!round)
            continue;
        // Opened at the first record that yields a round, so a command with nothing to store does
        // not open the database. A notice is reported once and does not keep the round from being
        // stored.
        if (!database) {
            database = std::make_unique<ResultsDatabase>();
            if (!database->notice().isEmpty())
                m_output.writeError(ErrorLine(database->notice()));
        }
        // The first failure ends the storing: later stops are not tried, so one cause does not
        // give a line for each of them. The status computed in exec() does not change.
        if (const QString problem = database->store(*round); !problem.isEmpty()) {
            m_output.writeError(ErrorLine(QStringLiteral("results not stored: ") + problem));
            return;
        }
    }
}

QString CycleCommand::progressText() const
{
    if (!m_benchmark)
        return {};
    // m_runs holds the finished runs, so the one under way is the next number, the same that
    // takeTurn() will give it: after 5 finished runs the line says "run 6".
    const ProgressEstimate estimate =
        EstimateProgress(m_benchmark->roundProgress(), m_benchmark->roundElapsedMs());
    return m_turnText +
           QStringLiteral(", run %1: %2 %").arg(m_runs.size() + 1).arg(estimate.percent);
}
