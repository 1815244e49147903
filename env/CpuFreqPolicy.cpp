/*
 * Gathers one processor's cpufreq files into a CpuFreqPolicy and judges from its driver, governor
 * and energy preference whether it saves power.
 */
#include "env/CpuFreqPolicy.h"

#include "env/SysfsFile.h"

#include <QDir>

bool CpuFreqPolicy::SavesPower() const
{
    const bool activeMode = Driver == u"intel_pstate" || Driver == u"amd-pstate-epp";
    if (activeMode)
        return EnergyPreference == u"power";
    return Governor == u"powersave";
}

CpuFreqPolicy ReadCpuFreqPolicy(const QString &cpuDir, int cpu)
{
    const QDir dir(QDir(cpuDir).filePath(QStringLiteral("cpu%1/cpufreq").arg(cpu)));
    // A text that cannot be had becomes an empty string, which equals none of the names SavesPower
    // compares.
    const auto text = [&dir](const char *name) {
        return ReadSysfsText(dir.filePath(QString::fromLatin1(name))).value_or(QString());
    };
    return {text("scaling_governor"), text("scaling_driver"), text("energy_performance_preference"),
            ReadSysfsNumber(dir.filePath(QStringLiteral("scaling_cur_freq")))};
}
