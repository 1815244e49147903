#include "cli/StabilityText.h"

#include "cli/TextReport.h"
#include "cli/TextTable.h"
#include "runs/RunNumberFormat.h"
#include "runs/StabilitySummary.h"

#include <algorithm>

namespace {

QString Seconds(double seconds)
{
    return ShortNumber(seconds) + QStringLiteral(" s");
}

QString SpreadText(const RunStatistics &statistics)
{
    return QStringLiteral("median %1, fastest %2, slowest %3, deviation %4, variation %5 %")
        .arg(Seconds(statistics.median), Seconds(statistics.fastest), Seconds(statistics.slowest),
             Seconds(statistics.standardDeviation), ShortNumber(statistics.variationPercent));
}

QString EndWords(RunEnd end)
{
    switch (end) {
    case RunEnd::Rounds:
        return QStringLiteral("runs");
    case RunEnd::Duration:
        return QStringLiteral("duration");
    case RunEnd::Stable:
        return QStringLiteral("stable");
    case RunEnd::MaxRounds:
        return QStringLiteral("max-runs");
    case RunEnd::Fault:
        return QStringLiteral("wrong or failed result");
    case RunEnd::Interrupted:
        break;
    }
    return QStringLiteral("interrupted");
}

} // namespace

QString ShortNumber(double value)
{
    return FormatShortRunNumber(value, QLocale::c());
}

QString RunLine(const RoundResult &round, RunSequence::Kind kind, int warmups)
{
    QString line = kind == RunSequence::Kind::Warmup
                       ? QStringLiteral("warmup %1 of %2: ").arg(round.round).arg(warmups)
                       : QStringLiteral("run %1: ").arg(round.round);
    std::vector<double> seconds;
    int wrong = 0;
    int failed = 0;
    int interrupted = 0;
    bool disturbed = false;
    for (const WorkerResult &result : round.workers) {
        wrong += result.isWrong() ? 1 : 0;
        failed += result.outcome == WorkerResult::Outcome::Failed ? 1 : 0;
        interrupted += result.outcome == WorkerResult::Outcome::Interrupted ? 1 : 0;
        if (result.isFinished()) {
            seconds.push_back(result.elapsedMs / 1000);
            disturbed = disturbed || result.cpuShare.Disturbed();
        }
    }
    if (const std::optional<double> mean = RoundMeanSeconds(round)) {
        const auto [fastest, slowest] = std::minmax_element(seconds.begin(), seconds.end());
        line += QStringLiteral("mean %1, fastest %2, slowest %3, ")
                    .arg(Seconds(*mean), Seconds(*fastest), Seconds(*slowest));
    }
    line += QStringLiteral("wrong %1, failed %2").arg(wrong).arg(failed);
    if (interrupted > 0)
        line += QStringLiteral(", interrupted %1").arg(interrupted);
    if (disturbed)
        line += QStringLiteral(", disturbed");
    if (kind == RunSequence::Kind::Repeated)
        line += QStringLiteral(", repeated");
    return line;
}

QString WarmupWorkerLine(const WorkerResult &result, int warmup)
{
    return QStringLiteral("warmup %1, ").arg(warmup) + WorkerLine(result, std::nullopt);
}

QString EndLine(const RunSequence &sequence)
{
    QString line = QStringLiteral("ended by: ") + EndWords(sequence.end().value_or(RunEnd::Rounds));
    if (const std::optional<StabilityRule> rule = sequence.limits().untilStable;
        rule && sequence.countedMeans().size() >= StabilityRule::MinimumRuns) {
        const bool stable = rule->isStable(sequence.countedMeans());
        line +=
            QStringLiteral(", variation %1 % %2 %3 %")
                .arg(ShortNumber(StabilityRule::judgedVariationPercent(sequence.countedMeans())),
                     stable ? QStringLiteral("below") : QStringLiteral("not below"),
                     ShortNumber(rule->maxVariationPercent));
    }
    return line;
}

QStringList StatisticsLines(const RoundStatistics &statistics, const RunSequence &sequence)
{
    QStringList lines{
        QStringLiteral("warmup runs: %1").arg(sequence.warmupsDone()),
        QStringLiteral("disturbed runs repeated: %1").arg(sequence.repeated()),
        QStringLiteral("round means: ") +
            (statistics.roundMeans ? SpreadText(*statistics.roundMeans) : QStringLiteral("none")),
    };
    for (const WorkerStatistics &worker : statistics.workers)
        lines << QStringLiteral("worker %1 times: ").arg(worker.worker) +
                     SpreadText(worker.seconds);
    std::vector<QStringList> rows;
    for (const CpuTally &tally : statistics.cpus)
        rows.push_back(
            {tally.cpu ? QString::number(*tally.cpu) : QStringLiteral("unknown"),
             QString::number(tally.runs), QString::number(tally.wrong),
             QString::number(tally.failed),
             tally.medianSeconds ? ShortNumber(*tally.medianSeconds) : QStringLiteral("none")});
    if (!rows.empty())
        lines << AlignedTableLines({{QStringLiteral("cpu")},
                                    {QStringLiteral("runs"), true},
                                    {QStringLiteral("wrong"), true},
                                    {QStringLiteral("failed"), true},
                                    {QStringLiteral("median s"), true}},
                                   rows);
    return lines;
}

QString LiveLine(const QString &progress, const LiveFigures &figures)
{
    QString line =
        progress + QStringLiteral(": wrong %1, failed %2").arg(figures.wrong).arg(figures.failed);
    if (figures.roundMeans)
        line += QStringLiteral(", fastest %1, median %2, slowest %3")
                    .arg(Seconds(figures.roundMeans->fastest), Seconds(figures.roundMeans->median),
                         Seconds(figures.roundMeans->slowest));
    if (figures.machine.temperature)
        line += QStringLiteral(", %1 °C").arg(qRound(*figures.machine.temperature));
    if (figures.machine.clockMhz)
        line += QStringLiteral(", %1 MHz").arg(*figures.machine.clockMhz);
    return line;
}
