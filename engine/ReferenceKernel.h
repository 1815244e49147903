#pragma once

#include <cstdint>

// The straightforward sweep, one pass at a time: the definition of a pass that every other
// kernel reproduces exactly.
class ReferenceKernel
{
public:
    static constexpr int MaxPasses = 1;

    // One pass over cells[1..count]: multiplies the mixed-radix value by ten and returns the
    // integer brought down to cell 1 (cell 1 itself is left at 0).
    static std::uint32_t SpigotStep(std::uint32_t *cells, std::int32_t count);

    // Runs one pass (passes is 1) and keeps the integer it brought down modulo 10 in cell 1;
    // digits receives its decimal.
    static void Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits);
};
