/*
 * Reads the wall clock, the calling thread's processor time and its involuntary switches at
 * construction and again in finish(), then hands back the differences, times in milliseconds.
 * Their ratio decides whether a worker counts as disturbed and which percentage the text names.
 */
#include "runs/ThreadCpuShare.h"

#include <sys/resource.h>
#include <time.h>

#include <cmath>

namespace {

std::int64_t ClockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t InvoluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

} // namespace

double CpuShare::Share() const
{
    return WallMs > 0 ? CpuMs / WallMs : 1.0;
}

bool CpuShare::Disturbed() const
{
    // 9 ms of processor time in a 12 ms span gives 0.75, so disturbed; 3 ms in 9 ms is lower still
    // but too short to judge.
    return WallMs >= MinimumJudgedMs && Share() < 0.95;
}

// Members initialise in declaration order, so the wall clock is read first only while m_wallNs
// stays first in the class.
ThreadCpuMeter::ThreadCpuMeter()
    : m_wallNs(ClockNs(CLOCK_MONOTONIC)), m_cpuNs(ClockNs(CLOCK_THREAD_CPUTIME_ID)),
      m_involuntarySwitches(InvoluntarySwitches())
{
}

CpuShare ThreadCpuMeter::finish() const
{
    // Read in the reverse order of the start, so that the wall span encloses the other two.
    const std::int64_t switches = InvoluntarySwitches();
    const std::int64_t cpuNs = ClockNs(CLOCK_THREAD_CPUTIME_ID);
    const std::int64_t wallNs = ClockNs(CLOCK_MONOTONIC);
    return {static_cast<double>(wallNs - m_wallNs) / 1e6,
            static_cast<double>(cpuNs - m_cpuNs) / 1e6, switches - m_involuntarySwitches};
}

QString DisturbedWorkerText(int slot, const CpuShare &share)
{
    if (!share.Disturbed())
        return {};
    const int percent = static_cast<int>(std::floor(share.Share() * 100));
    return QStringLiteral("Messung gestört: Prozess %1 bekam nur %2 % der Rechenzeit.")
        .arg(slot)
        .arg(percent);
}
