#pragma once

#include <QString>

#include <sys/types.h>

#include <optional>

// What the kernel's proc/self/task/TID files under root (normally "/") tell about one thread of
// this process; nullopt where the thread has ended or the kernel has no such file.

// The logical processor the thread last ran on: field 39 of its stat line.
std::optional<int> ReadThreadProcessor(const QString &root, pid_t tid);

// The processor time the thread has had, in nanoseconds: the first field of its schedstat, finer
// than the clock ticks of its stat line.
std::optional<qint64> ReadThreadCpuNs(const QString &root, pid_t tid);
