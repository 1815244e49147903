#pragma once

#include <cstdint>

// Runs a group of passes as a systolic array (SystolicPasses) in the 128-bit vector registers of
// 64-bit ARM: two passes a vector, up to twelve vectors, as many as the 32 registers hold with the
// temporaries. NEON (Advanced SIMD) is part of every 64-bit ARM processor.
class NeonKernel
{
public:
    static constexpr int Lanes = 2;
    static constexpr int MaxVectors = 12;
    static constexpr int MaxPasses = Lanes * MaxVectors;

    // Runs passes (a multiple of Lanes up to MaxPasses) over cells[1..count], with MaxPasses + 2
    // zero cells below cell 0 and above cell count; digits receives their decimals.
    static void Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits);
};
