/*
 * Lists the logical processors from the kernel's cpuN folders and derives physical cores from
 * them. ReadLogicalProcessors delivers them sorted by number; CountPackageCores groups them by
 * socket, while PhysicalCoreCpus filters them through OnlyAllowed and keeps the first of each
 * core. Cores are told apart by sets of id tuples, so SMT siblings collapse into one.
 */
#include "env/CpuTopology.h"

#include "env/SysfsFile.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

bool IsLogicalProcessorName(const QString &name)
{
    // The bound keeps sliced() within names shorter than three characters. "cpu12" passes, while
    // "cpufreq" and a bare "cpu" do not.
    const QStringView number = QStringView(name).sliced(std::min<qsizetype>(3, name.size()));
    return name.startsWith(QLatin1StringView("cpu")) && !number.isEmpty() &&
           std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
}

std::optional<int> ReadNumber(const QString &path)
{
    const std::optional<qint64> value = ReadSysfsNumber(path);
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

} // namespace

std::vector<LogicalProcessor> ReadLogicalProcessors(const QString &cpuDir)
{
    const QDir dir(cpuDir);
    std::vector<LogicalProcessor> processors;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsLogicalProcessorName(name))
            continue;
        const QString topology = dir.filePath(name + QStringLiteral("/topology/"));
        const std::optional<int> package =
            ReadNumber(topology + QStringLiteral("physical_package_id"));
        const std::optional<int> core = ReadNumber(topology + QStringLiteral("core_id"));
        // The cluster may be missing, but without a package or core id the processor cannot be
        // placed and is left out.
        if (package && core)
            processors.push_back({name.sliced(3).toInt(), *package,
                                  ReadNumber(topology + QStringLiteral("cluster_id")), *core});
    }
    // The folder listing is ordered by name, which puts cpu10 before cpu2; callers rely on numeric
    // order.
    std::sort(
        processors.begin(), processors.end(),
        [](const LogicalProcessor &a, const LogicalProcessor &b) { return a.Number < b.Number; });
    return processors;
}

std::optional<int> CountPackageCores(const QString &cpuDir, bool packagesAreSockets)
{
    const std::vector<LogicalProcessor> processors = ReadLogicalProcessors(cpuDir);
    if (processors.empty())
        return std::nullopt;

    const bool socketsNumbered =
        packagesAreSockets || std::any_of(processors.begin(), processors.end(),
                                          [](const LogicalProcessor &p) { return p.Cluster; });
    // Socket → (package where it is a cluster, cluster, core).
    std::map<int, std::set<std::tuple<int, int, int>>> coresBySocket;
    for (const LogicalProcessor &p : processors) {
        const int socket = socketsNumbered ? p.Package : 0;
        const int cluster = socketsNumbered ? 0 : p.Package;
        // With unnumbered sockets, package 0 with cores 0 to 3 and package 1 with cores 0 and 1
        // all go to socket 0 and count as 6, because the package stays in the tuple.
        coresBySocket[socket].insert({cluster, p.Cluster.value_or(-1), p.Core});
    }
    // The map is ordered, so its first entry is the lowest socket; it exists because processors is
    // not empty.
    return static_cast<int>(coresBySocket.begin()->second.size());
}

std::vector<LogicalProcessor> OnlyAllowed(std::vector<LogicalProcessor> processors,
                                          const std::vector<int> &allowedCpus)
{
    if (!allowedCpus.empty())
        std::erase_if(processors, [&allowedCpus](const LogicalProcessor &p) {
            // Requires allowedCpus in ascending order, as AllowedCpus returns it.
            return !std::ranges::binary_search(allowedCpus, p.Number);
        });
    return processors;
}

std::vector<int> PhysicalCoreCpus(const QString &cpuDir, const std::vector<int> &allowedCpus)
{
    std::set<std::tuple<int, int, int>> seen;
    std::vector<int> cpus;
    for (const LogicalProcessor &p : OnlyAllowed(ReadLogicalProcessors(cpuDir), allowedCpus))
        if (seen.insert(p.physicalCoreKey()).second)
            cpus.push_back(p.Number);
    return cpus;
}
