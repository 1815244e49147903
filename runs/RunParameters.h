#pragma once

#include "ThreadPriority.h"

#include <QStringList>

#include <cstdint>
#include <optional>

// The entries of the digit-count selector, entry i standing for 8192 · 2^i decimals.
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
