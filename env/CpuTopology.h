#pragma once

#include <QString>

#include <optional>

// Physical cores in the first processor package (the lowest package id) according to the kernel's
// topology under cpuDir (normally /sys/devices/system/cpu): the distinct core_id values of that
// package's logical processors, so that SMT siblings count once. nullopt when no logical processor
// has a readable topology (offline processors have none).
std::optional<int> CountPackageCores(const QString &cpuDir);
