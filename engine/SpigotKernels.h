#pragma once

#include <cstdint>
#include <vector>

// The ways of running spigot passes. Reference is the straightforward sweep, one pass at a time;
// the others overlap many passes as a wavefront and give exactly the same cells and decimals.
// A kernel that the processor architecture lacks is never supported.
enum class SpigotKernel
{
    Reference,
    Portable,
    Avx2,
    Avx512,
    Neon
};

// Runs a group of consecutive passes over the remainder array with one kernel, and picks the
// fastest kernel the processor offers, from one table of the kernels built for this processor
// architecture.
//
// Each pass sweeps cells count down to 1 exactly as ReferenceKernel::SpigotStep does and then keeps
// the integer it brought down modulo 10 in cell 1, as ComputePi does; the group leaves every cell
// as that sequence of passes would and reports each pass's decimal, 0 to 10.
//
// The vector kernels compute in double precision. Every x = 10·r + c·i stays below 2^32 (see
// PiEngine::MaxDigits), so the sums and products of whole and half numbers they form are exact.
// The quotient x div d is taken as round((x − h)·m) with h = (d − 1)/2 and m the double nearest
// 1/d: for x = k·d + f with 0 <= f < d, (x − h)/d lies within (d − 1)/(2d) of k, 1/(2d) inside
// half a unit, and m's relative error, below 2^-53, moves the product by less than x·2^-53/d, far
// less. The fused multiply-add (x − h)·m + 1.5·2^52 rounds once, to a whole number since doubles
// there are whole, so subtracting 1.5·2^52 leaves k exactly, and the remainder x − k·d is exact.
// So these kernels are exact for every count the engine accepts, and no range of counts falls
// back to the straightforward sweep.
class SpigotKernels
{
public:
    // Most passes one group runs; a decimal buffer of this size takes any group's decimals.
    static constexpr int MaxGroupPasses = 96;
    // Zeroed cells the remainder array holds below cell 0 and above cell count: the vector
    // kernels run their pipelines into them instead of treating the ends apart.
    static constexpr std::int32_t PadBelow = MaxGroupPasses + 16;
    static constexpr std::int32_t PadAbove = MaxGroupPasses + 16;

    // The fastest kernel this processor runs: AVX-512, AVX2 or portable on x86-64, NEON on 64-bit
    // ARM.
    static SpigotKernel Best();
    static bool Supported(SpigotKernel kernel);
    static const char *Name(SpigotKernel kernel);
    // Every kernel this processor runs, the reference first, the fastest last.
    static std::vector<SpigotKernel> Runnable();

    // Runs between 1 and passesLeft passes with a supported kernel over cells[1..count], the
    // padding around them zero, writes their decimals to digits and returns how many passes it
    // ran. A group is as large as the kernel runs well but stays within a bounded number of cell
    // updates, which bounds how long a stop request waits. Kernels that run passes in whole
    // vectors hand a remainder too small for a vector to the portable kernel.
    static int RunGroup(SpigotKernel kernel, std::uint32_t *cells, std::int32_t count,
                        std::int64_t passesLeft, std::uint8_t *digits);
};
