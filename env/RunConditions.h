#pragma once

#include "env/PowerSupply.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The machine's conditions over one benchmark run, as RunConditionsRecorder gathered them. A
// nullopt or empty field means that the machine has no such source (or the run gave no chance to
// read it), never a guess.
struct RunConditions
{
    // Of the logical processors the workers ran on (of all, where no worker was seen).
    QStringList Governors; // distinct, sorted
    // nullopt where no processor's governor or energy preference could be read: a machine
    // without cpufreq does not tell, which is no sign that it keeps its clock up.
    std::optional<bool> PowerSavingPolicy;
    // Only read while a worker ran on the processor, so an idle processor's clock never counts.
    std::optional<qint64> LowestClockKhz;
    std::optional<qint64> HighestClockKhz;

    std::optional<double> HighestTemperature; // °C, before, during and after the run
    std::optional<qint64> ThrottleEvents;     // during the run
    PowerSource Power = PowerSource::Unknown; // battery if the run saw it once
    std::optional<double> LoadBeforeStart;    // one-minute load average
    int LogicalProcessors = 0;                // online, for judging the load

    // By worker (slot 1 first): the logical processors it was seen on, ascending.
    std::vector<std::vector<int>> WorkerProcessors;

    // The load before START left less than half the processors free for the workers.
    bool LoadTooHigh() const
    {
        return LoadBeforeStart && LogicalProcessors > 0 && *LoadBeforeStart * 2 > LogicalProcessors;
    }
    bool Throttled() const { return ThrottleEvents.value_or(0) > 0; }
};
