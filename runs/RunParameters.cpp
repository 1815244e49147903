/*
 * Holds the texts of the three selectors and maps a chosen index back to its value. Text and value
 * are tied together by position alone, so a change to one list needs the same change in its
 * counterpart.
 */
#include "runs/RunParameters.h"

QStringList DigitCountEntries()
{
    // Must match OfferedDigitCounts in order and length: entry 7, "1M", stands for 8192 · 128 =
    // 1,048,576 decimals.
    return {QStringLiteral("     8K Stellen"), QStringLiteral("   16K Stellen"),
            QStringLiteral("   32K Stellen"),  QStringLiteral("   64K Stellen"),
            QStringLiteral(" 128K Stellen"),   QStringLiteral(" 256K Stellen"),
            QStringLiteral(" 512K Stellen"),   QStringLiteral("    1M Stellen")};
}

std::optional<std::int32_t> DigitCountOfEntry(int index)
{
    // An index such as -1 gives no count instead of a read outside the array.
    if (index < 0 || static_cast<std::size_t>(index) >= OfferedDigitCounts.size())
        return std::nullopt;
    return OfferedDigitCounts[static_cast<std::size_t>(index)];
}

QStringList PriorityEntries()
{
    return {QStringLiteral(" Priorität NIEDRIG"), QStringLiteral(" Priorität NORMAL"),
            QStringLiteral(" Priorität HOCH")};
}

std::optional<ThreadPriority> PriorityOfEntry(int index)
{
    switch (index) {
    case 0:
        return ThreadPriority::tpLowest;
    case 1:
        return ThreadPriority::tpNormal;
    case 2:
        return ThreadPriority::tpHigher;
    default:
        return std::nullopt;
    }
}

QStringList WorkerCountEntries()
{
    return {QStringLiteral("1 KERN"), QStringLiteral("2 KERNE"), QStringLiteral("4 KERNE")};
}

int WorkersOfEntry(int index)
{
    switch (index) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        // 0 marks an index without an entry; SummarizeRun gives no summary for that count.
        return 0;
    }
}

// Returns an index, not a count: 6 cores give entry 2, which WorkersOfEntry turns into 4 workers.
int WorkerCountEntryFor(unsigned physicalCores)
{
    // The largest offered worker count that does not exceed the cores, so that every machine runs
    // a benchmark; a count the facts could not read (0) runs one worker.
    if (physicalCores >= 4)
        return 2;
    if (physicalCores >= 2)
        return 1;
    return 0;
}
