#pragma once

#include "runs/ThreadPriority.h"

#include "env/DigitCount.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The counts the digit-count selector offers: entry i stands for 8192 · 2^i decimals.
inline constexpr std::array<std::int32_t, 8> OfferedDigitCounts = [] {
    std::array<std::int32_t, 8> counts{};
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = DefaultDigitCount << i;
    return counts;
}();

// The entries of the digit-count selector, one for each offered count.
QStringList DigitCountEntries();
std::optional<std::int32_t> DigitCountOfEntry(int index);

// The entries of the priority selector and the level each gives the worker slots.
QStringList PriorityEntries();
std::optional<ThreadPriority> PriorityOfEntry(int index);

// The worker-count selector: entry 0 runs one worker, 1 two, 2 four; other indexes none.
QStringList WorkerCountEntries();
int WorkersOfEntry(int index);
// The entry chosen from the processor's physical core count: the most workers it has cores for.
int WorkerCountEntryFor(unsigned physicalCores);
