#pragma once

#include <QString>

// The first "model name" in a /proc/cpuinfo-style file, trimmed; empty when the file or the field
// is missing (as on most ARM kernels).
QString ReadCpuInfoModelName(const QString &path);
