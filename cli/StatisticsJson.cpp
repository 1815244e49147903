/*
 * Turns the spread of a run's counted rounds and the state of its sequence into one JSON object.
 * The same helper writes the round means and each worker's times, so both carry the same keys. The
 * top-level keys are the same for every run: a figure that does not exist is written as null
 * instead of being left out.
 */
#include "cli/StatisticsJson.h"

#include "runs/JsonNull.h"

#include <QJsonArray>

namespace {

QJsonObject SpreadObject(const RunStatistics &statistics)
{
    return {
        {QStringLiteral("count"), statistics.count},
        {QStringLiteral("mean_seconds"), statistics.mean},
        {QStringLiteral("median_seconds"), statistics.median},
        {QStringLiteral("fastest_seconds"), statistics.fastest},
        {QStringLiteral("slowest_seconds"), statistics.slowest},
        {QStringLiteral("standard_deviation_seconds"), statistics.standardDeviation},
        {QStringLiteral("variation_percent"), statistics.variationPercent},
    };
}

// Without a default label, a compiler that checks switches over enums can report an enumerator
// added later. Interrupted leaves by break and shares the last return with a value that matches no
// case.
QString EndCode(RunEnd end)
{
    switch (end) {
    case RunEnd::Rounds:
        return QStringLiteral("runs");
    case RunEnd::Duration:
        return QStringLiteral("duration");
    case RunEnd::Stable:
        return QStringLiteral("stable");
    case RunEnd::MaxRounds:
        return QStringLiteral("max_runs");
    case RunEnd::Fault:
        return QStringLiteral("fault");
    case RunEnd::Interrupted:
        break;
    }
    return QStringLiteral("interrupted");
}

} // namespace

QJsonObject StatisticsObject(const RoundStatistics &statistics, const RunSequence &sequence)
{
    QJsonArray workers;
    for (const WorkerStatistics &worker : statistics.workers) {
        // The worker's number goes into the spread's own object, beside the times and not one
        // level above them.
        QJsonObject object = SpreadObject(worker.seconds);
        object.insert(QStringLiteral("worker"), worker.worker);
        workers.append(object);
    }
    QJsonArray cpus;
    for (const CpuTally &tally : statistics.cpus)
        cpus.append(QJsonObject{
            {QStringLiteral("cpu"), OrNull(tally.cpu)},
            {QStringLiteral("runs"), tally.runs},
            {QStringLiteral("wrong"), tally.wrong},
            {QStringLiteral("failed"), tally.failed},
            {QStringLiteral("median_seconds"), OrNull(tally.medianSeconds)},
        });
    const std::optional<StabilityRule> rule = sequence.limits().untilStable;
    const std::span<const double> means = sequence.countedMeans();
    // The variation is worked out only when a rule was set and at least MinimumRuns means exist. A
    // run with a rule that ends earlier shows its limit and a null judged variation.
    const bool judged = rule && means.size() >= StabilityRule::MinimumRuns;
    // A sequence that has no end yet is reported as "runs".
    return {
        {QStringLiteral("warmup_runs"), sequence.warmupsDone()},
        {QStringLiteral("disturbed_runs_repeated"), sequence.repeated()},
        {QStringLiteral("ended_by"), EndCode(sequence.end().value_or(RunEnd::Rounds))},
        {QStringLiteral("until_stable_percent"),
         rule ? QJsonValue(rule->maxVariationPercent) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("judged_variation_percent"),
         judged ? QJsonValue(StabilityRule::judgedVariationPercent(means))
                : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("round_means"), statistics.roundMeans
                                            ? QJsonValue(SpreadObject(*statistics.roundMeans))
                                            : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("workers"), workers},
        {QStringLiteral("cpus"), cpus},
    };
}
