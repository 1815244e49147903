#pragma once

#include <cstdint>

// Runs passes as a systolic array in AVX-512 registers: lane j of vector v runs pass 8·v + j one
// cell behind the lane before it, each step hands every remainder one lane on while the carries
// stay in their lanes, and the array itself is read and written once per group.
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
