#pragma once

#include <QString>

#include <optional>

// The processor's temperature and thermal throttling as the kernel reports them under root
// (normally "/"). Both are nullopt where the machine has no such source, as virtual machines have
// none.

// The highest reading, in °C, of the processor's sensors: the hwmon drivers coretemp (Intel),
// k10temp and zenpower (AMD) and cpu_thermal (ARM boards), and the thermal zones x86_pkg_temp and
// cpu_thermal (cpu-thermal on some boards). Other sensors (disks, graphics, the ACPI zone of the
// case) say nothing about the processor.
std::optional<double> ReadProcessorTemperature(const QString &root);

// How often the kernel has throttled the processor since boot: the sum of every core's
// core_throttle_count and every package's package_throttle_count (sys/devices/system/cpu/cpuN/
// thermal_throttle, x86 only), each counted once although every logical processor of a core or a
// package shows it.
std::optional<qint64> ReadThrottleCount(const QString &root);
