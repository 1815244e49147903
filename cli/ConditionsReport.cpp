/*
 * Turns the conditions of a run into seven text lines in a fixed order, then adds one line for
 * each reason against comparing. A source that gave nothing keeps its line, so the place of the
 * others does not shift. The wording of a reason is a function of its own, which the comparison
 * with earlier rounds uses too, so both say the same thing in the same words.
 */
#include "cli/ConditionsReport.h"

#include "runs/ConditionWords.h"
#include "runs/ConditionsJson.h"
#include "runs/NotComparableCode.h"
#include "runs/RunComparability.h"
#include "runs/RunConditionsText.h"
#include "runs/RunNumberFormat.h"

#include <cmath>

namespace {

// Must stand before English, which reads it while being built: objects like these in one file are
// initialised in the order of their definitions.
const QString Unknown = QStringLiteral("unknown");

// Plain ASCII, as the rest of the text ("96 C", not "96 °C").
const ConditionWords English{Unknown, QStringLiteral("none"), QStringLiteral("1 event"),
                             QStringLiteral("%1 events"), u'-'};

} // namespace

QString NotComparableWords(const NotComparable &reason)
{
    // Only DisturbedWorker uses the reason's worker number; the other texts are about the run as a
    // whole.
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
    // Optional readings are tested before they are dereferenced, while a list or a text counts as
    // unknown when it is empty. The temperature is rounded to whole degrees, halves away from
    // zero: 95.5 gives "96 C", 95.4 gives "95 C".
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
