#pragma once

#include <QString>
#include <QStringList>

// What the kernel's /proc/cpuinfo tells about the processor. Its layout differs by architecture:
// x86 kernels give a "model name" and the socket as "physical id"; most ARM kernels give only the
// numbers the core identifies itself with ("CPU implementer", "CPU part").
struct CpuInfo
{
    QString ModelName;        // the first "model name", trimmed; empty where there is none
    bool NamesSocket = false; // whether the kernel states each processor's "physical id"
    // The names of the distinct cores, in order of first appearance, of the logical processors
    // whose implementer and part are known (CpuPartName); big and little cores both show.
    QStringList CoreNames;
};

// An unreadable file reads as one with no fields.
CpuInfo ReadCpuInfo(const QString &path);

// The core's name by its ARM main ID register fields; empty when the pair is not known.
QString CpuPartName(unsigned int implementer, unsigned int part);
