#pragma once

#include <QString>

#include <vector>

// One worker count of a scaling run: a worker pinned to each of its logical CPUs.
struct ScalingStep
{
    std::vector<int> cpus;

    int workers() const { return static_cast<int>(cpus.size()); }
    friend bool operator==(const ScalingStep &, const ScalingStep &) = default;
};

// The worker counts a scaling run measures on the processors under cpuDir (normally
// /sys/devices/system/cpu) that allowedCpus names (all where it is empty): 1, 2, 4 … workers, one
// per physical core, up to one on every core, that count included where it is no power of two;
// then, where the cores have more logical CPUs than one, a worker on every logical CPU. Empty when
// no topology is readable, since then nothing tells cores from their SMT siblings.
std::vector<ScalingStep> ScalingSteps(const QString &cpuDir, const std::vector<int> &allowedCpus);
