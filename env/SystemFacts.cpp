#include "SystemFacts.h"

#include "ClockMeasure.h"
#include "CpuId.h"
#include "CpuInfo.h"
#include "CpuTopology.h"
#include "KernelRelease.h"
#include "LineBreak.h"
#include "OsRelease.h"
#include "TrimmedOfControls.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <limits>

SystemSources ThisMachineSources()
{
    SystemSources sources;
    sources.KernelRelease = RunningKernelRelease();
    sources.BrandString = CpuIdBrandString();
    sources.ClockMhz = MeasureTscClockMhz();
    sources.CpuIdCores = CpuIdPackageCores();
    return sources;
}

SystemFacts ReadSystemFacts(const SystemSources &sources)
{
    constexpr qsizetype maxNameLength = 48;
    const QDir root(sources.Root);
    SystemFacts facts;
    facts.ProductName = ReadPrettyName(sources.Root);
    facts.VersionBuild = KernelBuildNumber(sources.KernelRelease);

    // A blank brand string names nothing; the kernel's name (which it derives from vendor, family
    // and model where the processor has no brand string) is the better choice then.
    if (sources.BrandString && !CleanFact(*sources.BrandString).isEmpty()) {
        facts.Name = sources.BrandString->left(maxNameLength);
    } else {
        const QString modelName =
            ReadCpuInfoModelName(root.filePath(QStringLiteral("proc/cpuinfo")));
        if (!modelName.isEmpty())
            facts.Name = modelName.left(maxNameLength);
    }

    facts.NormFreq = NormaliseClock(sources.ClockMhz);

    const std::optional<int> cores =
        CountPackageCores(root.filePath(QStringLiteral("sys/devices/system/cpu")));
    facts.PhysicalCore =
        cores ? static_cast<quint8>(std::min(*cores, int{std::numeric_limits<quint8>::max()}))
              : sources.CpuIdCores;
    return facts;
}

SystemFacts ReadSystemFacts()
{
    return ReadSystemFacts(ThisMachineSources());
}

quint32 NormaliseClock(quint32 clock)
{
    constexpr std::array<quint32, 9> steps{0, 20, 33, 50, 60, 66, 80, 90, 100};
    const quint32 rest = clock % 100;
    // rest < 100, so a step above it always exists.
    const auto upper = std::upper_bound(steps.begin(), steps.end(), rest);
    const quint32 lower = *(upper - 1);
    return rest - lower < *upper - rest ? clock - rest + lower : clock - rest + *upper;
}

QString CollapseBlanks(QString text)
{
    for (qsizetype i = text.size() - 1; i >= 1; --i) {
        if (text[i] == u' ' && text[i - 1] == u' ')
            text.remove(i, 1);
    }
    return text;
}

QString CleanFact(const QString &text)
{
    return TrimmedOfControls(CollapseBlanks(text));
}

QString FormatSystemInfo(const SystemFacts &facts)
{
    const auto number = [](quint32 value) { return CleanFact(QString::number(value)); };
    return QStringLiteral(" ") + CleanFact(facts.ProductName) + QStringLiteral(", Build ") +
           number(facts.VersionBuild) + QStringLiteral(", SP(") + number(facts.ServicePackVersion) +
           QStringLiteral(")") + LineBreak + QStringLiteral(" ") + CleanFact(facts.Name) +
           LineBreak + QStringLiteral(" Tatsächlicher Takt ") + number(facts.NormFreq) +
           QStringLiteral(" MHz, ") + number(facts.PhysicalCore) +
           (facts.PhysicalCore == 1 ? QStringLiteral(" Physikalischer Kern")
                                    : QStringLiteral(" Physikalische Kerne"));
}
