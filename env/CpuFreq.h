#pragma once

#include <QString>
#include <QtGlobal>

// The first processor's clock as the kernel's cpufreq states it under cpuDir (normally
// /sys/devices/system/cpu): cpu0/cpufreq/cpuinfo_max_freq, else scaling_cur_freq, converted from
// kHz to the nearest whole MHz; 0 when neither is readable. Stands in for a measurement where the
// processor offers user space no cycle counter.
quint32 ReadCpuFreqMhz(const QString &cpuDir);
