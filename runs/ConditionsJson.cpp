/*
 * Turns a run's conditions, and the reasons that keep it from being compared, into JSON. The same
 * keys are written for every run, so a reader finds an unknown power source as null and not as a
 * missing key. PowerName supplies the text for the power source.
 */
#include "runs/ConditionsJson.h"

#include "runs/JsonNull.h"
#include "runs/NotComparableCode.h"
#include "runs/RunComparability.h"

QJsonObject ConditionsObject(const RunConditions &conditions)
{
    QJsonArray workerCpus;
    // Each worker keeps its position: {{0, 2}, {}} becomes [[0,2],[]], since skipping the empty
    // set would shift the workers after it.
    for (const std::vector<int> &cpus : conditions.WorkerProcessors) {
        QJsonArray seen;
        for (int cpu : cpus)
            seen.append(cpu);
        workerCpus.append(seen);
    }
    // An empty name stands for an unknown source and is written as null below, not as "".
    const QString power = PowerName(conditions.Power);
    return {
        {QStringLiteral("governors"), QJsonArray::fromStringList(conditions.Governors)},
        {QStringLiteral("power_saving_policy"), OrNull(conditions.PowerSavingPolicy)},
        {QStringLiteral("lowest_clock_khz"), OrNull(conditions.LowestClockKhz)},
        {QStringLiteral("highest_clock_khz"), OrNull(conditions.HighestClockKhz)},
        {QStringLiteral("highest_temperature_celsius"), OrNull(conditions.HighestTemperature)},
        {QStringLiteral("throttle_events"), OrNull(conditions.ThrottleEvents)},
        {QStringLiteral("power"), power.isEmpty() ? QJsonValue(QJsonValue::Null) : power},
        {QStringLiteral("load_before_start"), OrNull(conditions.LoadBeforeStart)},
        {QStringLiteral("logical_cpus"), conditions.LogicalProcessors},
        {QStringLiteral("worker_cpus"), workerCpus},
    };
}

QJsonArray NotComparableArray(const RunConditions &conditions,
                              const std::vector<int> &disturbedWorkers)
{
    QJsonArray reasons;
    // Only a disturbed worker's reason carries a worker number; the others concern the whole run
    // and get null.
    for (const NotComparable &reason : NotComparableReasons(conditions, disturbedWorkers))
        reasons.append(QJsonObject{
            {QStringLiteral("reason"), NotComparableCode(reason.reason)},
            {QStringLiteral("worker"), reason.reason == NotComparable::Reason::DisturbedWorker
                                           ? QJsonValue(reason.worker)
                                           : QJsonValue(QJsonValue::Null)},
        });
    return reasons;
}

QString PowerName(PowerSource power)
{
    // Without a default label, the compiler can warn when a new PowerSource is not handled here.
    switch (power) {
    case PowerSource::Mains:
        return QStringLiteral("mains");
    case PowerSource::Battery:
        return QStringLiteral("battery");
    case PowerSource::Unknown:
        break;
    }
    return {};
}
