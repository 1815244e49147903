#pragma once

#include <QString>

#include <optional>
#include <vector>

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

// One logical processor of each physical core of the machine, every socket's, the lowest-numbered
// of the core's SMT siblings, in ascending order; empty when no topology is readable.
std::vector<int> PhysicalCoreCpus(const QString &cpuDir);
