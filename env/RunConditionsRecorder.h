#pragma once

#include "env/CpuFreqPolicy.h"
#include "env/RunConditions.h"

#include <QString>

#include <sys/types.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

// Gathers a run's conditions from the kernel's files under a root (normally "/"; tests give a
// fixture tree). Runs on the UI thread; the workers do nothing for it. Each reading costs a few
// small sysfs and procfs reads.
class RunConditionsRecorder
{
public:
    explicit RunConditionsRecorder(QString root = QStringLiteral("/"));

    // Just before START, before any worker adds load: starts a new record with the load, the
    // throttle counters and a first sample.
    void begin();

    // During the run, about twice a second. workerTids holds the kernel's thread id of each worker
    // by slot (slot 1 first), 0 for a slot that has no worker in its run body.
    void sample(const std::vector<pid_t> &workerTids);

    // A processor that worker ran on, known otherwise than by a sample: the one it ended on, after
    // a run shorter than the sampling interval that no sample saw.
    void workerRanOn(std::size_t worker, int cpu);

    // After the last worker has finished: a last sample and the throttling since begin().
    RunConditions finish();

private:
    struct ProcessorRecord
    {
        std::set<QString> Governors;
        std::optional<bool> SavesPower; // nullopt while its policy could not be read
        std::optional<qint64> LowestKhz;
        std::optional<qint64> HighestKhz;
    };

    void sampleMachine();
    void recordPolicy(int cpu, bool workerOnIt);

    QString m_root;
    std::optional<qint64> m_throttleAtBegin{};
    std::optional<double> m_loadBeforeStart{};
    int m_logicalProcessors = 0;
    std::optional<double> m_highestTemperature{};
    bool m_sawBattery = false;
    bool m_sawMains = false;
    std::map<int, ProcessorRecord> m_processors{};
    std::vector<std::set<int>> m_workerProcessors{};
};
