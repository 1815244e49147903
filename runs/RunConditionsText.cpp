/*
 * Builds the German lines about the conditions of a run, first the measured ones in a fixed order
 * and then the reasons against comparing its times. Each condition keeps its line when its value
 * is missing and then shows the shared word for unknown. The reasons are not judged here: the code
 * gathers the disturbed workers' numbers, has NotComparableReasons decide and puts each answer
 * into words.
 */
#include "runs/RunConditionsText.h"

#include "runs/ConditionWords.h"
#include "runs/RunComparability.h"
#include "runs/RunNumberFormat.h"

#include <cmath>

namespace {

// Must stay above German, which copies it: within one source file such objects are initialized in
// the order of their definition.
const QString Unknown = QStringLiteral("unbekannt");

const ConditionWords German{Unknown, QStringLiteral("keine"), QStringLiteral("1 Ereignis"),
                            QStringLiteral("%1 Ereignisse"), u'–'};

QString PowerText(PowerSource power)
{
    switch (power) {
    case PowerSource::Mains:
        return QStringLiteral("Netz");
    case PowerSource::Battery:
        return QStringLiteral("Akku");
    case PowerSource::Unknown:
        break;
    }
    return Unknown;
}

} // namespace

QString NotComparableText(const NotComparable &reason)
{
    switch (reason.reason) {
    case NotComparable::Reason::PowerSavingPolicy:
        return QStringLiteral("der Taktregler spart Strom");
    case NotComparable::Reason::Battery:
        return QStringLiteral("Betrieb mit Akku");
    case NotComparable::Reason::Throttled:
        return QStringLiteral("der Prozessor wurde gedrosselt");
    case NotComparable::Reason::DisturbedWorker:
        return QStringLiteral("die Messung von Prozess %1 wurde gestört").arg(reason.worker);
    case NotComparable::Reason::LoadTooHigh:
        break;
    }
    // Reached for LoadTooHigh, which leaves the switch by break, so that every path returns a
    // text.
    return QStringLiteral("Last vor dem Start über der Hälfte der logischen CPUs");
}

QString WorkerProcessorsText(const std::vector<std::vector<int>> &workerProcessors,
                             const QString &perWorker)
{
    QStringList workers;
    // An unseen worker is skipped but keeps its number: {0, 5}, {}, {2} with "Prozess %1 auf CPU
    // %2" gives "Prozess 1 auf CPU 0, 5; Prozess 3 auf CPU 2".
    for (std::size_t worker = 0; worker < workerProcessors.size(); ++worker) {
        if (workerProcessors[worker].empty())
            continue;
        QStringList cpus;
        for (int cpu : workerProcessors[worker])
            cpus << QString::number(cpu);
        // Each arg() fills the lowest-numbered marker left, so the worker's number must come
        // before the processors.
        workers << perWorker.arg(worker + 1).arg(cpus.join(u", "));
    }
    return workers.join(QStringLiteral("; "));
}

QStringList RunConditionLines(const RunConditions &conditions, const std::vector<CpuShare> &workers,
                              const QLocale &locale)
{
    QStringList lines;
    lines << QStringLiteral("Taktregler: ") +
                 (conditions.Governors.isEmpty() ? Unknown : conditions.Governors.join(u", "));
    lines << QStringLiteral("Taktbereich: ") + ClockRangeText(conditions, German, locale);
    // Rounded to whole degrees, halves away from zero: 71.5 is shown as 72 °C.
    lines << QStringLiteral("Höchste Temperatur: ") +
                 (conditions.HighestTemperature
                      ? QStringLiteral("%1 °C").arg(std::lround(*conditions.HighestTemperature))
                      : Unknown);
    lines << QStringLiteral("Drosselung: ") + ThrottleEventsText(conditions.ThrottleEvents, German);
    lines << QStringLiteral("Stromversorgung: ") + PowerText(conditions.Power);
    // The test is for a value being there, not for its size, so a load of 0 is shown as "0" and
    // not as unknown.
    lines << QStringLiteral("Last vor dem Start: ") +
                 (conditions.LoadBeforeStart ? FormatRunNumber(*conditions.LoadBeforeStart, locale)
                                             : Unknown);
    const QString processors =
        WorkerProcessorsText(conditions.WorkerProcessors, QStringLiteral("Prozess %1 auf CPU %2"));
    lines << QStringLiteral("Logische CPUs: ") + (processors.isEmpty() ? Unknown : processors);

    // Slot 0 is worker 1. Walking the slots upwards gives the ascending numbers that
    // NotComparableReasons expects.
    std::vector<int> disturbed;
    for (std::size_t worker = 0; worker < workers.size(); ++worker)
        if (workers[worker].Disturbed())
            disturbed.push_back(static_cast<int>(worker) + 1);
    for (const NotComparable &reason : NotComparableReasons(conditions, disturbed))
        lines << QStringLiteral("Nicht vergleichbar: ") + NotComparableText(reason) + u'.';
    return lines;
}
