/*
 * Takes one snapshot of the processor's temperature and of the highest current clock among the
 * given CPUs.
 */
#include "cli/MachineReadings.h"

#include "env/CpuDirectory.h"
#include "env/ProcessorHeat.h"
#include "env/SysfsFile.h"

#include <QDir>

#include <algorithm>

MachineReadings ReadMachineNow(const QString &root, const std::vector<int> &cpus)
{
    MachineReadings readings;
    readings.temperature = ReadProcessorTemperature(root);
    const QDir cpuDir(CpuDirectory(root));
    std::optional<qint64> fastestKhz;
    for (const int cpu : cpus) {
        const std::optional<qint64> khz = ReadSysfsNumber(
            cpuDir.filePath(QStringLiteral("cpu%1/cpufreq/scaling_cur_freq").arg(cpu)));
        // A CPU whose clock is unreadable or not positive is passed over, so it does not hide the
        // others.
        if (khz && *khz > 0)
            fastestKhz = std::max(fastestKhz.value_or(0), *khz);
    }
    // Rounds kHz to the nearest MHz: 3599500 becomes 3600.
    if (fastestKhz)
        readings.clockMhz = static_cast<int>((*fastestKhz + 500) / 1000);
    return readings;
}
