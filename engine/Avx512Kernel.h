#pragma once

#include <cstdint>

// Runs a group of passes as a systolic array (SystolicPasses) in AVX-512 registers: eight passes
// a vector, up to twelve vectors, which the 32 registers hold with the temporaries.
class Avx512Kernel
{
public:
    static constexpr int Lanes = 8;
    static constexpr int MaxVectors = 12;
    static constexpr int MaxPasses = Lanes * MaxVectors;

    // True when the processor and the operating system run AVX-512F code.
    static bool Supported();

    // Runs passes (a multiple of Lanes up to MaxPasses) over cells[1..count], with MaxPasses + 8
    // zero cells below cell 0 and above cell count; digits receives their decimals.
    static void Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits);
};
