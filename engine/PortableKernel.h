#pragma once

#include <cstdint>

// Overlaps up to MaxPasses passes in plain integer code: pass p + j runs one cell behind pass
// p + j − 1, so every step holds independent divisions in flight where a single sweep waits for
// each one in turn. Runs on any processor.
class PortableKernel
{
public:
    static constexpr int MaxPasses = 8;

    // Runs passes (1 to MaxPasses) over cells[1..count]; digits receives their decimals.
    static void Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits);
};
