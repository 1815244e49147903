/*
 * Gathers the facts about the system and its processor and words them for the banner and for
 * reports. ReadSystemFacts() fills a SystemSources from the running machine and hands it to the
 * overload, which reads the files under Root and falls back from one source to the next. The text
 * functions clean the names only when they use them, so the stored processor name may still hold
 * surplus blanks.
 */
#include "env/SystemFacts.h"

#include "env/CpuDirectory.h"
#include "env/CpuFreq.h"
#include "env/CpuInfo.h"
#include "env/CpuTopology.h"
#include "env/DeviceTree.h"
#include "env/KernelRelease.h"
#include "env/LineBreak.h"
#include "env/OsRelease.h"
#include "env/TrimmedOfControls.h"

#if defined(__x86_64__) || defined(__i386__)
#include "env/ClockMeasure.h"
#include "env/CpuId.h"
#endif

#include <QDir>

#include <algorithm>
#include <array>
#include <limits>

SystemSources ThisMachineSources()
{
    SystemSources sources;
    sources.KernelRelease = RunningKernelRelease();
#if defined(__x86_64__) || defined(__i386__)
    // On other processors the defaults stay: no brand string, clock 0 and one core, which send
    // ReadSystemFacts to the kernel's files.
    sources.BrandString = CpuIdBrandString();
    sources.ClockMhz = MeasureTscClockMhz();
    sources.CpuIdCores = CpuIdPackageCores();
#endif
    return sources;
}

SystemFacts ReadSystemFacts(const SystemSources &sources)
{
    constexpr qsizetype maxNameLength = 48;
    const QDir root(sources.Root);
    SystemFacts facts;
    facts.ProductName = ReadPrettyName(sources.Root);
    facts.VersionBuild = KernelBuildNumber(sources.KernelRelease);

    const CpuInfo cpuInfo = ReadCpuInfo(root.filePath(QStringLiteral("proc/cpuinfo")));
    const QString cpuDir = CpuDirectory(sources.Root);

    // The first source that names anything wins. A blank brand string names nothing; the
    // kernel's model name (which it derives from vendor, family and model where the processor has
    // no brand string) is the better choice then. ARM kernels give only the cores' part numbers,
    // and where no core is known the board's name says at least what the machine is.
    for (const QString &name :
         {sources.BrandString.value_or(QString()), cpuInfo.ModelName,
          cpuInfo.CoreNames.join(QStringLiteral(" + ")), ReadDeviceTreeModel(sources.Root)}) {
        // Tested cleaned but stored as read: the cut to 48 characters counts blanks that CleanFact
        // removes later.
        if (!CleanFact(name).isEmpty()) {
            facts.Name = name.left(maxNameLength);
            break;
        }
    }

    facts.NormFreq =
        NormaliseClock(sources.ClockMhz != 0 ? sources.ClockMhz : ReadCpuFreqMhz(cpuDir));

    const std::optional<int> cores = CountPackageCores(cpuDir, cpuInfo.NamesSocket);
    // Capped before the cast, which would otherwise turn 256 cores into 0.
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
    // The leading step 0 is never above rest, so upper is never the first step. For 3693, rest 93
    // lies between 90 and 100; 3 < 7 gives 3690. For 3695 both distances are 5, the comparison
    // fails and 3700 results.
    const quint32 lower = *(upper - 1);
    return rest - lower < *upper - rest ? clock - rest + lower : clock - rest + *upper;
}

QString CollapseBlanks(QString text)
{
    // Runs from the end, so that a removal shifts only characters already looked at. It stops at 1
    // because each step also reads the character before.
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

QString OsText(const SystemFacts &facts)
{
    // CleanFact strips control characters only at the ends; one inside the name, such as a line
    // feed, would break the single line.
    return WithoutControls(
        QStringLiteral("%1, build %2").arg(CleanFact(facts.ProductName)).arg(facts.VersionBuild));
}

QString ProcessorText(const SystemFacts &facts)
{
    return WithoutControls(CleanFact(facts.Name));
}
