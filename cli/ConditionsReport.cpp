#include "cli/ConditionsReport.h"

#include "runs/ConditionWords.h"
#include "runs/JsonNull.h"
#include "runs/NotComparableCode.h"
#include "runs/RunComparability.h"
#include "runs/RunConditionsText.h"
#include "runs/RunNumberFormat.h"

#include <cmath>

namespace {

const QString Unknown = QStringLiteral("unknown");

// Plain ASCII, as the rest of the text ("96 C", not "96 °C").
const ConditionWords English{Unknown, QStringLiteral("none"), QStringLiteral("1 event"),
                             QStringLiteral("%1 events"), u'-'};

QString PowerName(PowerSource power)
{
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

} // namespace

QString NotComparableWords(const NotComparable &reason)
{
    switch (reason.reason) {
    case NotComparable::Reason::PowerSavingPolicy:
        return QStringLiteral("the governor saves power");
    case NotComparable::Reason::Battery:
        return QStringLiteral("on battery");
    case NotComparable::Reason::Throttled:
        return QStringLiteral("the processor was throttled");
    case NotComparable::Reason::DisturbedWorker:
        return QStringLiteral("worker %1 was disturbed").arg(reason.worker);
    case NotComparable::Reason::LoadTooHigh:
        break;
    }
    return QStringLiteral("load before start above half the logical cpus");
}

QStringList ConditionLines(const RunConditions &conditions,
                           const std::vector<int> &disturbedWorkers)
{
    const QString power = PowerName(conditions.Power);
    const QString workerCpus =
        WorkerProcessorsText(conditions.WorkerProcessors, QStringLiteral("worker %1 on %2"));
    QStringList lines{
        QStringLiteral("governor: ") +
            (conditions.Governors.isEmpty() ? Unknown : conditions.Governors.join(u", ")),
        QStringLiteral("clock range: ") + ClockRangeText(conditions, English, QLocale::c()),
        QStringLiteral("highest temperature: ") +
            (conditions.HighestTemperature
                 ? QStringLiteral("%1 C").arg(std::lround(*conditions.HighestTemperature))
                 : Unknown),
        QStringLiteral("throttling: ") + ThrottleEventsText(conditions.ThrottleEvents, English),
        QStringLiteral("power: ") + (power.isEmpty() ? Unknown : power),
        QStringLiteral("load before start: ") +
            (conditions.LoadBeforeStart ? FormatRunNumber(*conditions.LoadBeforeStart, QLocale::c())
                                        : Unknown),
        QStringLiteral("worker cpus: ") + (workerCpus.isEmpty() ? Unknown : workerCpus),
    };
    for (const NotComparable &reason : NotComparableReasons(conditions, disturbedWorkers))
        lines << QStringLiteral("not comparable: ") + NotComparableWords(reason);
    return lines;
}

QJsonObject ConditionsObject(const RunConditions &conditions)
{
    QJsonArray workerCpus;
    for (const std::vector<int> &cpus : conditions.WorkerProcessors) {
        QJsonArray seen;
        for (int cpu : cpus)
            seen.append(cpu);
        workerCpus.append(seen);
    }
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
    for (const NotComparable &reason : NotComparableReasons(conditions, disturbedWorkers))
        reasons.append(QJsonObject{
            {QStringLiteral("reason"), NotComparableCode(reason.reason)},
            {QStringLiteral("worker"), reason.reason == NotComparable::Reason::DisturbedWorker
                                           ? QJsonValue(reason.worker)
                                           : QJsonValue(QJsonValue::Null)},
        });
    return reasons;
}
