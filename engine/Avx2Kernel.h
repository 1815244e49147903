#pragma once

#include <cstdint>

// Runs a group of passes as a systolic array (SystolicPasses) in AVX2 registers: four passes a
// vector, up to six vectors, as many as the sixteen registers hold.
class Avx2Kernel
{
public:
    static constexpr int Lanes = 4;
    static constexpr int MaxVectors = 6;
    static constexpr int MaxPasses = Lanes * MaxVectors;

    // True when the processor and the operating system run AVX2 and FMA code.
    static bool Supported();

    // Runs passes (a multiple of Lanes up to MaxPasses) over cells[1..count], with MaxPasses + 4
    // zero cells below cell 0 and above cell count; digits receives their decimals.
    static void Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits);
};
