#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The verdict on a slot's result. A wrong digit means the processor miscalculated (overclocked,
// overheating, faulty memory), which people run a pi benchmark to find out as much as for the time.
struct ResultVerdict
{
    enum class Kind
    {
        Unchecked,  // nothing to compare the result with, or nothing contradicts it
        Correct,    // the known CRC-32 of this digit count
        Wrong,      // another CRC-32 was to be expected
        Disagreeing // the workers differ, and none of their results has the weight to tell which
    };

    Kind kind = Kind::Unchecked;
    quint32 expectedCrc = 0; // what a right result gives, for Wrong

    bool operator==(const ResultVerdict &) const = default;
};

// The CRC-32 (Crc32OfText) of the kept text of each digit count the selector offers, or nothing
// for any other count.
std::optional<quint32> KnownCrc32(std::int32_t digitCount);

// A result of a digit count with a known CRC-32 is correct or wrong by that alone; for any other
// count it is unchecked.
ResultVerdict CheckAgainstKnown(std::int32_t digitCount, quint32 crc);

// For the other counts, the workers of one run check one another: crcs holds each worker's CRC-32,
// nothing for one that did not run or whose run failed; there may be any number of them. When one
// CRC-32 is held by at least half of the results and by more than any other, the results that
// differ from it are wrong (a strict majority of their other workers contradicts each) and its own
// stay unchecked, as agreement shows no digit right. Without such a CRC-32, every result that
// differs from another is disagreeing: it cannot be told which one is right. When all agree, or
// one worker alone has a result, each stays unchecked.
std::vector<ResultVerdict> CheckAgreement(std::span<const std::optional<quint32>> crcs);

// The verdict as the column's tooltip tells it; empty for an unchecked result.
QString VerdictText(const ResultVerdict &verdict);
