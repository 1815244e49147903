/*
 * Chooses the logical processors for a set of workers on a machine with fast and slow cores, and
 * pins a thread to one of them. FastCoreCpus merges the allowed processors into physical cores,
 * sorts these by speed and hands out the front of the list; an empty result means no pinning.
 * PinCallingThread acts on the calling thread alone, so each worker has to call it itself.
 */
#include "env/FastCores.h"

#include "env/CpuTopology.h"
#include "env/SysfsFile.h"

#include <QDir>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace {

std::optional<qint64> ProcessorSpeed(const QDir &cpuDir, int number)
{
    const QString cpu = QStringLiteral("cpu%1/").arg(number);
    if (const auto capacity =
            ReadSysfsNumber(cpuDir.filePath(cpu + QStringLiteral("cpu_capacity"))))
        return capacity;
    return ReadSysfsNumber(cpuDir.filePath(cpu + QStringLiteral("cpufreq/cpuinfo_max_freq")));
}

struct PhysicalCore
{
    qint64 Speed = 0;
    int FirstCpu = 0; // its lowest-numbered logical processor
};

} // namespace

std::vector<int> FastCoreCpus(const QString &cpuDir, int workerCount,
                              const std::vector<int> &allowedCpus)
{
    const QDir dir(cpuDir);
    std::map<std::tuple<int, int, int>, PhysicalCore> cores;
    for (const LogicalProcessor &p : OnlyAllowed(ReadLogicalProcessors(cpuDir), allowedCpus)) {
        const std::optional<qint64> speed = ProcessorSpeed(dir, p.Number);
        // One processor without a speed makes the ranking impossible, so the whole choice is
        // dropped.
        if (!speed || *speed <= 0)
            return {};
        // Processors come by ascending number, so the first one seen is the core's lowest.
        const auto [core, added] =
            cores.try_emplace(p.physicalCoreKey(), PhysicalCore{*speed, p.Number});
        // Siblings may state different speeds; the core counts with the highest.
        core->second.Speed = std::max(core->second.Speed, *speed);
    }
    if (cores.empty())
        return {};

    std::vector<PhysicalCore> bySpeed;
    for (const auto &entry : cores)
        bySpeed.push_back(entry.second);
    std::sort(bySpeed.begin(), bySpeed.end(), [](const PhysicalCore &a, const PhysicalCore &b) {
        // Speeds are compared with a and b swapped, so they sort descending, while equal speeds
        // sort by ascending processor number.
        return std::tie(b.Speed, a.FirstCpu) < std::tie(a.Speed, b.FirstCpu);
    });
    const qint64 fastest = bySpeed.front().Speed;
    const auto isFast = [fastest](const PhysicalCore &core) {
        // Stays in integers: with a fastest capacity of 1024, 922 is fast (9220 against 9216) and
        // 921 is not.
        return core.Speed * 10 >= fastest * 9;
    };
    const auto fastCount = std::count_if(bySpeed.begin(), bySpeed.end(), isFast);
    if (fastCount == static_cast<qsizetype>(bySpeed.size()) || fastCount < workerCount)
        return {};

    std::vector<int> cpus;
    // The fast cores lead the sorted list and number at least workerCount, so the index stays in
    // range.
    for (int worker = 0; worker < workerCount; ++worker)
        cpus.push_back(bySpeed[static_cast<std::size_t>(worker)].FirstCpu);
    return cpus;
}

bool PinCallingThread(int cpu)
{
    // CPU_SET needs a number that fits the fixed-size set.
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}
