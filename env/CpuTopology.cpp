#include "CpuTopology.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>
#include <set>

namespace {

bool IsLogicalProcessorName(const QString &name)
{
    const QStringView number = QStringView(name).sliced(std::min<qsizetype>(3, name.size()));
    return name.startsWith(QLatin1StringView("cpu")) && !number.isEmpty() &&
           std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
}

std::optional<int> ReadNumber(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const int value = file.readAll().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<int> CountPackageCores(const QString &cpuDir)
{
    const QDir dir(cpuDir);
    std::map<int, std::set<int>> coresByPackage;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!IsLogicalProcessorName(name))
            continue;
        const QString topology = dir.filePath(name + QStringLiteral("/topology/"));
        const std::optional<int> package =
            ReadNumber(topology + QStringLiteral("physical_package_id"));
        const std::optional<int> core = ReadNumber(topology + QStringLiteral("core_id"));
        if (package && core)
            coresByPackage[*package].insert(*core);
    }
    if (coresByPackage.empty())
        return std::nullopt;
    return static_cast<int>(coresByPackage.begin()->second.size());
}
