#pragma once

#include <QString>

#include <optional>
#include <tuple>
#include <vector>

// A logical processor (cpuN) where the kernel's topology places it. Package, cluster and core id
// together name its physical core: SMT siblings share all three, and core ids may start again in
// every package or cluster.
struct LogicalProcessor
{
    int Number = 0; // the N of cpuN
    int Package = 0;
    std::optional<int> Cluster; // cluster_id, since Linux 5.16
    int Core = 0;

    // Equal for SMT siblings only, on every machine.
    std::tuple<int, int, int> physicalCoreKey() const
    {
        return {Package, Cluster.value_or(-1), Core};
    }
};

// The logical processors under cpuDir (normally /sys/devices/system/cpu) that have a readable
// topology, by ascending number. Offline processors have none and are left out.
std::vector<LogicalProcessor> ReadLogicalProcessors(const QString &cpuDir);

// Physical cores in the first processor socket according to the kernel's topology under cpuDir
// (normally /sys/devices/system/cpu): the distinct cores of that socket's logical processors, so
// that SMT siblings count once. nullopt when no logical processor has a readable topology (offline
// processors have none).
//
// physical_package_id numbers sockets where the kernel states sockets elsewhere too
// (packagesAreSockets: x86 kernels give a "physical id" in /proc/cpuinfo) or where it also names
// each processor's cluster (cluster_id, since Linux 5.16); the first socket is then the lowest
// package id. Older ARM kernels, which have no notion of a socket, report each cluster of cores
// (big, little) as a package of its own, or −1 for all: there every package belongs to the one
// socket, and a core is told apart by its package, cluster and core id together, as core ids
// start again in every cluster.
std::optional<int> CountPackageCores(const QString &cpuDir, bool packagesAreSockets);

// Those of processors that allowedCpus names; all of them where allowedCpus is empty (the kernel
// did not tell which the process may use).
std::vector<LogicalProcessor> OnlyAllowed(std::vector<LogicalProcessor> processors,
                                          const std::vector<int> &allowedCpus);

// One logical processor of each physical core of the machine, every socket's, the lowest-numbered
// of the core's SMT siblings in allowedCpus (see OnlyAllowed), in ascending order; a core without
// one is left out. Empty when no topology is readable.
std::vector<int> PhysicalCoreCpus(const QString &cpuDir, const std::vector<int> &allowedCpus = {});
