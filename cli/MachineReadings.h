#pragma once

#include <QString>

#include <optional>
#include <vector>

// What a stability run's live line shows of the machine now, read from the kernel's files under
// root; each is none where the machine has no such source.
struct MachineReadings
{
    std::optional<double> temperature; // the processor's hottest sensor, °C
    std::optional<int> clockMhz;       // the fastest current clock of cpus
};

MachineReadings ReadMachineNow(const QString &root, const std::vector<int> &cpus);
