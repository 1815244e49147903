#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The operating-system and processor facts, read once at start-up. Every default is the fallback
// that a fact takes when it cannot be read.
struct SystemFacts
{
    QString ProductName;                      // the system's own product name
    quint32 VersionBuild = 0;                 // build number of the running kernel
    quint32 ServicePackVersion = 0;           // Linux has no service packs
    QString Name = QStringLiteral("Unknown"); // processor name, at most 48 characters
    quint32 NormFreq = 0;                     // normalised clock in MHz
    quint8 PhysicalCore = 1;                  // physical cores in one processor package
};

// Where ReadSystemFacts takes the facts from. ThisMachineSources() describes the running machine;
// tests point Root at a fixture tree and give the processor's own answers directly.
struct SystemSources
{
    // Holds etc/os-release, usr/lib/os-release, proc/cpuinfo, sys/devices/system/cpu and, on
    // machines with a device tree, proc/device-tree or sys/firmware/devicetree.
    QString Root = QStringLiteral("/");
    QString KernelRelease;              // as uname -r prints it
    std::optional<QString> BrandString; // from the identification instruction, where it has one
    // Measured, not yet normalised; 0 where there is no time-stamp counter to measure (as on ARM),
    // and the kernel's cpufreq figure stands in.
    quint32 ClockMhz = 0;
    quint8 CpuIdCores = 1; // the identification data's count, for an unreadable topology
};

// Asks the kernel and the processor; measures the clock, which takes about 20 ms.
SystemSources ThisMachineSources();

// Never fails: a fact that cannot be read keeps its fallback.
SystemFacts ReadSystemFacts(const SystemSources &sources);
SystemFacts ReadSystemFacts();

// Rounds a clock in MHz to the nearest of the figures clocks are sold with (…00, 20, 33, 50, 60,
// 66, 80, 90); a tie goes up.
quint32 NormaliseClock(quint32 clock);

// Reduces every run of blanks (code 32 only) to one blank.
QString CollapseBlanks(QString text);

// A fact as the banner shows it: blanks collapsed, then every leading and trailing character with a
// code from 0 to 32 removed.
QString CleanFact(const QString &text);

// The operating system and the processor as reports name them, on one line each: "Debian
// GNU/Linux 12 (bookworm), build 44" and "AMD Ryzen 7 5800X 8-Core Processor".
QString OsText(const SystemFacts &facts);
QString ProcessorText(const SystemFacts &facts);

// The banner's three lines, joined by LineBreak, with none at the end.
QString FormatSystemInfo(const SystemFacts &facts);
