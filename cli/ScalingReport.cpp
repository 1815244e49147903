#include "cli/ScalingReport.h"

#include "cli/ConditionsReport.h"
#include "cli/JsonReport.h"
#include "cli/ScalingFigures.h"
#include "cli/TextReport.h"
#include "cli/TextTable.h"
#include "runs/ConditionsJson.h"
#include "runs/JsonNull.h"
#include "runs/ReportJson.h"
#include "runs/RunComparability.h"
#include "runs/RunNumberFormat.h"
#include "runs/StabilityRule.h"
#include "runs/StabilitySummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString None = QStringLiteral("none");

std::optional<double> MeanOf(const ScalingCount &count)
{
    const std::optional<RunStatistics> statistics = CountedStatistics(count);
    return statistics ? std::optional<double>(statistics->mean) : std::nullopt;
}

std::optional<ScalingFigures> FiguresOf(const ScalingCount &count,
                                        const std::vector<ScalingCount> &counts)
{
    return FiguresAgainstOneWorker(count.step.workers(), OneWorkerSeconds(counts), MeanOf(count));
}

QString CpusText(const std::vector<int> &cpus)
{
    QStringList numbers;
    for (const int cpu : cpus)
        numbers << QString::number(cpu);
    return numbers.join(u',');
}

QString WorkersText(int workers)
{
    return workers == 1 ? QStringLiteral("1 worker") : QStringLiteral("%1 workers").arg(workers);
}

} // namespace

std::optional<double> OneWorkerSeconds(const std::vector<ScalingCount> &counts)
{
    if (counts.empty() || counts.front().step.workers() != 1)
        return std::nullopt;
    return MeanOf(counts.front());
}

QStringList ScalingTableLines(const std::vector<ScalingCount> &counts)
{
    std::vector<QStringList> rows;
    for (const ScalingCount &count : counts) {
        const std::optional<double> mean = MeanOf(count);
        const std::optional<ScalingFigures> figures = FiguresOf(count, counts);
        rows.push_back(
            {QString::number(count.step.workers()), CpusText(count.step.cpus),
             QString::number(CountedSeconds(count.runs).size()),
             QString::number(DisturbedRuns(count)),
             mean ? FormatShortRunNumber(*mean, QLocale::c()) : None,
             figures ? QString::number(figures->speedUp, 'f', 2) : None,
             figures ? FormatPercent(100 * figures->efficiency, QLocale::c()) + QStringLiteral(" %")
                     : None,
             count.settled ? QStringLiteral("yes") : QStringLiteral("no")});
    }
    return AlignedTableLines({{QStringLiteral("workers"), true},
                              {QStringLiteral("cpus")},
                              {QStringLiteral("runs"), true},
                              {QStringLiteral("disturbed"), true},
                              {QStringLiteral("mean s"), true},
                              {QStringLiteral("speed-up"), true},
                              {QStringLiteral("efficiency"), true},
                              {QStringLiteral("settled")}},
                             rows);
}

QStringList ScalingNotComparableLines(const std::vector<ScalingCount> &counts)
{
    QStringList lines;
    for (const ScalingCount &count : counts)
        for (const NotComparable &reason : NotComparableReasons(count.conditions, {}))
            lines << QStringLiteral("not comparable: %1: %2")
                         .arg(WorkersText(count.step.workers()), NotComparableWords(reason));
    return lines;
}

QByteArray ScalingJsonReport(const RunHeader &header, const std::vector<ScalingCount> &counts,
                             const QDateTime &finished, int signal, int exitStatus)
{
    QJsonArray scaling;
    for (const ScalingCount &count : counts) {
        const std::vector<double> seconds = CountedSeconds(count.runs);
        const std::optional<RunStatistics> statistics = StatisticsOf(seconds);
        const std::optional<ScalingFigures> figures = FiguresOf(count, counts);
        const StabilitySummary summary = Summarize(count.runs);
        QJsonArray cpus;
        for (const int cpu : count.step.cpus)
            cpus.append(cpu);
        const QJsonValue null(QJsonValue::Null);
        scaling.append(QJsonObject{
            {QStringLiteral("workers"), count.step.workers()},
            {QStringLiteral("cpus"), cpus},
            {QStringLiteral("runs"), static_cast<int>(seconds.size())},
            {QStringLiteral("disturbed_runs"), DisturbedRuns(count)},
            {QStringLiteral("wrong"), summary.wrong},
            {QStringLiteral("failed"), summary.failed},
            {QStringLiteral("mean_seconds"), statistics ? QJsonValue(statistics->mean) : null},
            {QStringLiteral("variation_percent"),
             std::ssize(seconds) >= StabilityRule::MinimumRuns
                 ? QJsonValue(StabilityRule::judgedVariationPercent(seconds))
                 : null},
            {QStringLiteral("speed_up"), figures ? QJsonValue(figures->speedUp) : null},
            {QStringLiteral("efficiency"), figures ? QJsonValue(figures->efficiency) : null},
            {QStringLiteral("settled"), count.settled},
            {QStringLiteral("conditions"), ConditionsObject(count.conditions)},
            {QStringLiteral("not_comparable"), NotComparableArray(count.conditions, {})},
        });
    }
    QJsonObject document = DocumentFrame(header, finished, signal, exitStatus);
    document.insert(QStringLiteral("scaling"), scaling);
    return ReportJson(QJsonDocument(document));
}
