#include "env/ClockMeasure.h"

#include "env/CpuId.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include <time.h>
#include <x86intrin.h>

namespace {

std::optional<std::int64_t> RawNanoseconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_RAW, &now) != 0)
        return std::nullopt;
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

} // namespace

quint32 MeasureTscClockMhz()
{
    // Five windows keep start-up quick; the median shrugs off one spoilt by a migration to a
    // processor whose counter is out of step.
    constexpr std::int64_t windowNs = 4'000'000;
    std::array<double, 5> mhz{};
    if (!CpuIdHasTsc())
        return 0;
    for (double &windowMhz : mhz) {
        const std::optional<std::int64_t> start = RawNanoseconds();
        if (!start)
            return 0;
        const std::uint64_t startCycles = __rdtsc();
        std::int64_t elapsedNs = 0;
        std::uint64_t cycles = 0;
        // Busy rather than asleep: counters that are not invariant stop in deep idle states.
        do {
            const std::optional<std::int64_t> now = RawNanoseconds();
            if (!now)
                return 0;
            elapsedNs = *now - *start;
            cycles = __rdtsc() - startCycles;
        } while (elapsedNs < windowNs);
        windowMhz = static_cast<double>(cycles) * 1000.0 / static_cast<double>(elapsedNs);
    }
    const auto median = mhz.begin() + mhz.size() / 2;
    std::nth_element(mhz.begin(), median, mhz.end());
    return static_cast<quint32>(std::lround(*median));
}
