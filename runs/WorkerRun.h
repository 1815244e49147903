#pragma once

#include "runs/RunFailure.h"
#include "runs/ThreadCpuShare.h"

#include <QtGlobal>

// What one run of a worker slot came to, handed over whole by the slot: no text, no display.
struct WorkerRun
{
    enum class End
    {
        Completed,
        Failed,
        Cancelled
    };

    End end = End::Cancelled;
    quint32 crc = 0;                              // Completed: of the kept digits
    double elapsedMs = 0;                         // Completed: the timed span
    CpuShare cpuShare{};                          // Completed: over the same span
    RunFailure failure = RunFailure::EngineFault; // Failed
    int cpu = -1; // Completed: the logical CPU the computation ended on, -1 where unknown

    bool completed() const { return end == End::Completed; }
    bool failed() const { return end == End::Failed; }
};
