#pragma once

#include <QString>

#include <optional>

// What cpufreq states for one logical processor (cpuN/cpufreq under the cpu directory). Machines
// without cpufreq (most virtual machines) leave everything empty.
struct CpuFreqPolicy
{
    QString Governor;                 // scaling_governor
    QString Driver;                   // scaling_driver
    QString EnergyPreference;         // energy_performance_preference, where the driver has one
    std::optional<qint64> CurrentKhz; // scaling_cur_freq

    // Whether the policy holds the clock down to save power. "powersave" means that under the
    // classic drivers (acpi-cpufreq, cpufreq-dt), which then keep the lowest clock; under the
    // active-mode Intel and AMD drivers it is the ordinary dynamic setting, and their energy
    // preference "power" is what saves power.
    bool SavesPower() const;
};

CpuFreqPolicy ReadCpuFreqPolicy(const QString &cpuDir, int cpu);
