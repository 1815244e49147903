#pragma once

#include <QString>

#include <cstdint>

// What a worker thread got of the processor over its timed computation.
struct CpuShare
{
    double WallMs = 0;                    // monotonic clock
    double CpuMs = 0;                     // the thread's own processor time
    std::int64_t InvoluntarySwitches = 0; // times the scheduler took the processor away

    // CpuMs over WallMs; 1 for an empty span, which nothing can have disturbed.
    double Share() const;
    // Below 95 % over a span of at least MinimumJudgedMs: something else ran on the worker's
    // processor meanwhile, so its time is not the engine's alone. A shorter span is not judged:
    // a thread's start and the clock reads alone take a good part of a few microseconds, and one
    // scheduler tick takes up to 10 ms.
    bool Disturbed() const;

    static constexpr double MinimumJudgedMs = 10;
};

// Measures the calling thread's share of the processor from construction to finish(), which the
// same thread calls. The worker constructs it right after starting its timer and finishes it right
// before reading it, so that the span it judges lies within the one the window shows, even when the
// thread is preempted between the two. Costs two clock reads and one getrusage at each end.
class ThreadCpuMeter
{
public:
    ThreadCpuMeter();
    CpuShare finish() const;

private:
    std::int64_t m_wallNs = 0;
    std::int64_t m_cpuNs = 0;
    std::int64_t m_involuntarySwitches = 0;
};

// The line the column's tooltip adds for a disturbed worker (slot 1 to 4), "Messung gestört:
// Prozess k bekam nur 62 % der Rechenzeit."; empty where the worker was not disturbed. The share
// is rounded down, so that it always reads below 95 %.
QString DisturbedWorkerText(int slot, const CpuShare &share);
