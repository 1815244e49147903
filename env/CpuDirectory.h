#pragma once

#include <QString>

// The kernel's folder of the logical processors, sys/devices/system/cpu, under machineRoot ("/"
// for this machine; tests give a fixture tree).
QString CpuDirectory(const QString &machineRoot = QStringLiteral("/"));
