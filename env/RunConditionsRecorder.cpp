/*
 * Collects the machine's state over a benchmark run and condenses it into one RunConditions.
 * begin() takes the baselines and records the frequency policy of every listed processor, sample()
 * adds what the workers' processors and the machine show at that moment, and finish() takes a last
 * sample and merges the records. Records are kept per processor until the end, because only then
 * is it known which processors the workers used. begin() has to come first, since the throttle
 * count is a difference from its baseline.
 */
#include "env/RunConditionsRecorder.h"

#include "env/CpuDirectory.h"
#include "env/CpuTopology.h"
#include "env/ProcessorHeat.h"
#include "env/SysfsFile.h"
#include "env/ThreadSchedule.h"

#include <QDir>

#include <algorithm>
#include <utility>

namespace {

// The one-minute load average, the first field of proc/loadavg.
std::optional<double> ReadLoadAverage(const QString &root)
{
    const std::optional<QString> text =
        ReadSysfsText(QDir(root).filePath(QStringLiteral("proc/loadavg")));
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double load = text->section(u' ', 0, 0).toDouble(&ok);
    return ok ? std::optional<double>(load) : std::nullopt;
}

} // namespace

RunConditionsRecorder::RunConditionsRecorder(QString root) : m_root(std::move(root)) {}

// Assigning a fresh recorder drops everything from an earlier run except the root.
void RunConditionsRecorder::begin()
{
    *this = RunConditionsRecorder(m_root);
    m_loadBeforeStart = ReadLoadAverage(m_root);
    m_throttleAtBegin = ReadThrottleCount(m_root);
    const std::vector<LogicalProcessor> processors = ReadLogicalProcessors(CpuDirectory(m_root));
    m_logicalProcessors = static_cast<int>(processors.size());
    // No worker runs yet, so governors and energy preferences are recorded but clocks are not.
    // These records are what finish() falls back on if no worker is ever seen.
    for (const LogicalProcessor &p : processors)
        recordPolicy(p.Number, false);
    sampleMachine();
}

void RunConditionsRecorder::sample(const std::vector<pid_t> &workerTids)
{
    // The list only grows, so a shorter list of threads later does not lose what earlier samples
    // saw.
    if (m_workerProcessors.size() < workerTids.size())
        m_workerProcessors.resize(workerTids.size());
    for (std::size_t worker = 0; worker < workerTids.size(); ++worker) {
        // A slot without a valid thread id is skipped but keeps its place, so the index still
        // names the same worker.
        if (workerTids[worker] <= 0)
            continue;
        if (const std::optional<int> cpu = ReadThreadProcessor(m_root, workerTids[worker]))
            workerRanOn(worker, *cpu);
    }
    sampleMachine();
}

void RunConditionsRecorder::workerRanOn(std::size_t worker, int cpu)
{
    // Reporting index 2 first makes three sets, the first two empty.
    if (m_workerProcessors.size() <= worker)
        m_workerProcessors.resize(worker + 1);
    m_workerProcessors[worker].insert(cpu);
    recordPolicy(cpu, true);
}

RunConditions RunConditionsRecorder::finish()
{
    sampleMachine();
    RunConditions conditions;
    const std::optional<qint64> throttleAtEnd = ReadThrottleCount(m_root);
    // Both ends are needed for a difference. Counters that have become unreadable drop out of the
    // sum, so 7 at the start and 4 at the end gives 0, not -3.
    if (m_throttleAtBegin && throttleAtEnd)
        conditions.ThrottleEvents = std::max<qint64>(0, *throttleAtEnd - *m_throttleAtBegin);
    conditions.HighestTemperature = m_highestTemperature;
    // One sighting of battery power decides, even if other samples saw mains.
    conditions.Power = m_sawBattery ? PowerSource::Battery
                       : m_sawMains ? PowerSource::Mains
                                    : PowerSource::Unknown;
    conditions.LoadBeforeStart = m_loadBeforeStart;
    conditions.LogicalProcessors = m_logicalProcessors;

    std::set<int> used;
    for (const std::set<int> &cpus : m_workerProcessors) {
        conditions.WorkerProcessors.emplace_back(cpus.begin(), cpus.end());
        used.insert(cpus.begin(), cpus.end());
    }
    std::set<QString> governors;
    for (const auto &[cpu, record] : m_processors) {
        // Once a worker has been seen anywhere, processors without one are left out; otherwise all
        // of them count.
        if (!used.empty() && !used.contains(cpu))
            continue;
        governors.insert(record.Governors.begin(), record.Governors.end());
        // One power-saving processor makes the result true; false needs at least one readable
        // policy, and with none the field stays nullopt.
        if (record.SavesPower)
            conditions.PowerSavingPolicy =
                conditions.PowerSavingPolicy.value_or(false) || *record.SavesPower;
        // The record's own value seeds an empty minimum, so no artificial starting clock can show
        // up in the result.
        if (record.LowestKhz)
            conditions.LowestClockKhz =
                std::min(conditions.LowestClockKhz.value_or(*record.LowestKhz), *record.LowestKhz);
        if (record.HighestKhz)
            conditions.HighestClockKhz = std::max(
                conditions.HighestClockKhz.value_or(*record.HighestKhz), *record.HighestKhz);
    }
    conditions.Governors = QStringList(governors.begin(), governors.end());
    return conditions;
}

void RunConditionsRecorder::sampleMachine()
{
    if (const std::optional<double> temperature = ReadProcessorTemperature(m_root))
        m_highestTemperature = std::max(m_highestTemperature.value_or(*temperature), *temperature);
    switch (ReadPowerSource(m_root)) {
    case PowerSource::Battery:
        m_sawBattery = true;
        break;
    case PowerSource::Mains:
        m_sawMains = true;
        break;
    case PowerSource::Unknown:
        break;
    }
}

// Adds one reading to the processor's record without overwriting older ones: governors gather in a
// set, and SavesPower stays true once a reading has set it, even if the policy changes during the
// run.
void RunConditionsRecorder::recordPolicy(int cpu, bool workerOnIt)
{
    const CpuFreqPolicy policy = ReadCpuFreqPolicy(CpuDirectory(m_root), cpu);
    ProcessorRecord &record = m_processors[cpu];
    if (!policy.Governor.isEmpty())
        record.Governors.insert(policy.Governor);
    if (!policy.Governor.isEmpty() || !policy.EnergyPreference.isEmpty())
        record.SavesPower = record.SavesPower.value_or(false) || policy.SavesPower();
    // The clock counts only with a worker on the processor; readings of 3000000 and then 2400000
    // leave those two as highest and lowest.
    if (workerOnIt && policy.CurrentKhz) {
        const qint64 khz = *policy.CurrentKhz;
        record.LowestKhz = std::min(record.LowestKhz.value_or(khz), khz);
        record.HighestKhz = std::max(record.HighestKhz.value_or(khz), khz);
    }
}
