#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The verdict on a slot's result. A wrong digit means the processor miscalculated (overclocked,
// overheating, faulty memory), which people run a pi benchmark to find out as much as for the time.
struct ResultVerdict
{
    enum class Kind
    {
        Unchecked, // nothing to compare the result with
        Correct,   // the known CRC-32 of this digit count
        Wrong      // another CRC-32 was to be expected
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

// For the other counts, the workers of one run check one another: crcs holds each slot's CRC-32,
// nothing for a slot that started no worker or whose run failed. A result is wrong where it
// differs from what most of the other workers got (the lowest slot's value among equally common
// ones); when all agree, or one worker alone ran, each stays unchecked, as agreement shows no
// digit right.
std::array<ResultVerdict, 4> CheckAgreement(const std::array<std::optional<quint32>, 4> &crcs);

// The verdict as the column's tooltip tells it; empty for an unchecked result.
QString VerdictText(const ResultVerdict &verdict);
