#pragma once

#include <cstdint>

// Runs a group of passes as a systolic array (SystolicPasses.h) in the vector registers of one
// instruction set, Isa: Isa::Lanes passes a vector, up to Isa::MaxVectors vectors. Run is defined
// and instantiated in the instruction set's own source, the only code compiled for it.
template <typename Isa> class SystolicKernel
{
public:
    static constexpr int Lanes = Isa::Lanes;
    static constexpr int MaxVectors = Isa::MaxVectors;
    static constexpr int MaxPasses = Lanes * MaxVectors;

    // Runs passes (a multiple of Lanes up to MaxPasses) over cells[1..count], with MaxPasses +
    // Lanes zero cells below cell 0 and above cell count; digits receives their decimals.
    static void Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits);
};

#if defined(__x86_64__) || defined(__i386__)
// AVX2 with FMA: four passes a vector, ten vectors. A step's chain of dependent operations takes
// about 14 cycles; ten vectors' work covers it with room to spare, and the sixteen registers hold
// their ten x with the temporaries.
struct Avx2
{
    static constexpr int Lanes = 4;
    static constexpr int MaxVectors = 10;
};
extern template class SystolicKernel<Avx2>;

// AVX-512F: eight passes a vector, twelve vectors, which the 32 registers hold with the
// temporaries.
struct Avx512
{
    static constexpr int Lanes = 8;
    static constexpr int MaxVectors = 12;
};
extern template class SystolicKernel<Avx512>;
#endif

#if defined(__aarch64__)
// NEON (Advanced SIMD), part of every 64-bit ARM processor: two passes a vector, twelve vectors,
// which the 32 registers hold with the temporaries.
struct Neon
{
    static constexpr int Lanes = 2;
    static constexpr int MaxVectors = 12;
};
extern template class SystolicKernel<Neon>;
#endif

// Brackets the code of an instruction set's source, so that it alone is compiled for the
// instruction set while the rest of the program, inline functions of shared headers included,
// stays built for the baseline processor. Headers that the kernel code uses from outside are
// included before the region.
#define NOLVAK_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define NOLVAK_TARGET_BEGIN(features)                                                              \
    NOLVAK_PRAGMA(clang attribute push(__attribute__((target(features))), apply_to = function))
#define NOLVAK_TARGET_END NOLVAK_PRAGMA(clang attribute pop)
#else
#define NOLVAK_TARGET_BEGIN(features)                                                              \
    NOLVAK_PRAGMA(GCC push_options) NOLVAK_PRAGMA(GCC target(features))
#define NOLVAK_TARGET_END NOLVAK_PRAGMA(GCC pop_options)
#endif
