/*
 * Takes the processor's heat from two kinds of kernel source. The temperature is the maximum over
 * matching hwmon sensors and thermal zones, both filtered by the same list of names. The throttle
 * count first merges what logical processors report for a shared core or package, then adds up the
 * merged counters.
 */
#include "env/ProcessorHeat.h"

#include "env/CpuDirectory.h"
#include "env/CpuTopology.h"
#include "env/SysfsFile.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

const QStringList ProcessorSensors{QStringLiteral("coretemp"),    QStringLiteral("k10temp"),
                                   QStringLiteral("zenpower"),    QStringLiteral("cpu_thermal"),
                                   QStringLiteral("cpu-thermal"), QStringLiteral("x86_pkg_temp")};

// Raises highest to the new reading, converted to degrees: 45000 becomes 45.0. A reading of
// nullopt leaves highest alone, so it stays empty until a first sensor answers.
void TakeHigher(std::optional<double> &highest, std::optional<qint64> milliDegrees)
{
    if (milliDegrees)
        highest = std::max(highest.value_or(-1e9), static_cast<double>(*milliDegrees) / 1000);
}

} // namespace

std::optional<double> ReadProcessorTemperature(const QString &root)
{
    std::optional<double> highest;
    const QDir hwmon(QDir(root).filePath(QStringLiteral("sys/class/hwmon")));
    for (const QString &name : hwmon.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir sensor(hwmon.filePath(name));
        if (!ProcessorSensors.contains(
                ReadSysfsText(sensor.filePath(QStringLiteral("name"))).value_or(QString())))
            continue;
        // One sensor directory may hold several inputs, and the hottest of them counts.
        for (const QString &input :
             sensor.entryList({QStringLiteral("temp*_input")}, QDir::Files | QDir::Readable))
            TakeHigher(highest, ReadSysfsNumber(sensor.filePath(input)));
    }
    const QDir thermal(QDir(root).filePath(QStringLiteral("sys/class/thermal")));
    for (const QString &name :
         thermal.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir zone(thermal.filePath(name));
        if (ProcessorSensors.contains(
                ReadSysfsText(zone.filePath(QStringLiteral("type"))).value_or(QString())))
            TakeHigher(highest, ReadSysfsNumber(zone.filePath(QStringLiteral("temp"))));
    }
    return highest;
}

std::optional<qint64> ReadThrottleCount(const QString &root)
{
    const QString cpuDir = CpuDirectory(root);
    // Core numbers may repeat in another package or cluster, so the key holds all three; with the
    // core number alone, separate counters would merge and the sum come out too low.
    std::map<std::tuple<int, int, int>, qint64> coreCounts;
    std::map<int, qint64> packageCounts;
    for (const LogicalProcessor &p : ReadLogicalProcessors(cpuDir)) {
        const QString counters =
            QStringLiteral("%1/cpu%2/thermal_throttle/").arg(cpuDir).arg(p.Number);
        // Siblings read a moment apart may differ by an event just counted; the higher is newer.
        if (const auto core = ReadSysfsNumber(counters + QStringLiteral("core_throttle_count"))) {
            // A new map entry starts at 0, so the first count read replaces it; -1 stands for a
            // processor without a cluster.
            qint64 &count = coreCounts[{p.Package, p.Cluster.value_or(-1), p.Core}];
            count = std::max(count, *core);
        }
        if (const auto package =
                ReadSysfsNumber(counters + QStringLiteral("package_throttle_count"))) {
            qint64 &count = packageCounts[p.Package];
            count = std::max(count, *package);
        }
    }
    // Tells "no counter could be read" apart from a real count of 0.
    if (coreCounts.empty() && packageCounts.empty())
        return std::nullopt;
    qint64 sum = 0;
    // With siblings reading 5 and 5 on one core, 3 and 4 on another, and 2 for their package, the
    // sum is 5 + 4 + 2 = 11.
    for (const auto &[core, count] : coreCounts)
        sum += count;
    for (const auto &[package, count] : packageCounts)
        sum += count;
    return sum;
}
