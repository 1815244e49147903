#include "Avx2Kernel.h"

#include <immintrin.h>

#include <array>
#include <utility>

#pragma GCC push_options
#pragma GCC target("avx2,fma")

namespace {

using Vec = __m256d;
constexpr int Lanes = Avx2Kernel::Lanes;
constexpr int RingSize = 8;
static_assert(RingSize > Avx2Kernel::MaxVectors);

// Lane 0 receives lane 3, lane j lane j − 1: blending lane 0 from the vector before then hands
// every remainder one lane on.
inline Vec Rotated(Vec r)
{
    return _mm256_permute4x64_pd(r, 0x93);
}

inline Vec Floor(Vec y)
{
    return _mm256_round_pd(y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// 1/d nudged up by about 2^-50, so that it is at least 1/d and within 2^-49 of it.
inline Vec ReciprocalAbove(Vec d)
{
    return _mm256_mul_pd(_mm256_div_pd(_mm256_set1_pd(1.0), d), _mm256_set1_pd(1.0 + 0x1p-50));
}

// The factors of four consecutive cells: the weight i of the carry, the divisor and a reciprocal
// of it. Cell 1 divides by 10, which keeps the integer part modulo 10 and yields the decimal as
// the carry; cells below 1 pass the carry on unchanged (weight 1, divisor 1) so that a finished
// pass holds its decimal while the passes behind it reach cell 1.
struct CellFactors
{
    Vec Weight;
    Vec Divisor;
    Vec Reciprocal;
};

CellFactors FactorsOfBlock(std::int64_t block)
{
    const Vec one = _mm256_set1_pd(1.0);
    const Vec cell = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(Lanes * block)),
                                   _mm256_set_pd(3, 2, 1, 0));
    const Vec below = _mm256_cmp_pd(cell, one, _CMP_LT_OQ);
    const Vec first = _mm256_cmp_pd(cell, one, _CMP_EQ_OQ);
    const Vec weight = _mm256_blendv_pd(cell, one, below);
    const Vec odd = _mm256_fmsub_pd(cell, _mm256_set1_pd(2.0), one);
    const Vec divisor =
        _mm256_blendv_pd(_mm256_blendv_pd(odd, one, below), _mm256_set1_pd(10.0), first);
    return {weight, divisor, ReciprocalAbove(divisor)};
}

// Entry of block b: for each shift s, the factors of cells 4·b + s to 4·b + s + 3, so that every
// step reads its factors with aligned loads.
struct alignas(32) TableEntry
{
    Vec Weight[Lanes];
    Vec Divisor[Lanes];
    Vec Reciprocal[Lanes];
};

void FillShifts(Vec (&shifts)[Lanes], Vec lo, Vec hi)
{
    alignas(32) std::array<double, 2 * Lanes> both;
    _mm256_store_pd(both.data(), lo);
    _mm256_store_pd(both.data() + Lanes, hi);
    for (int s = 0; s < Lanes; ++s)
        shifts[s] = _mm256_loadu_pd(both.data() + s);
}

void FillEntry(TableEntry &entry, const CellFactors &lo, const CellFactors &hi)
{
    FillShifts(entry.Weight, lo.Weight, hi.Weight);
    FillShifts(entry.Divisor, lo.Divisor, hi.Divisor);
    FillShifts(entry.Reciprocal, lo.Reciprocal, hi.Reciprocal);
}

// K vectors, 4·K passes; lane j of vector v works on cell top + 4·v + j. The remainders are kept
// rotated (Rotated), ready to be handed on. Each block of four steps loads the four cells pass 0
// needs and stores the four the last pass finished.
template <int K> void RunVectors(std::uint32_t *cells, std::int32_t count, std::uint8_t *digits)
{
    constexpr int Passes = Lanes * K;
    std::array<TableEntry, RingSize> table;
    // Plain arrays: std::array would drop the vector types' attributes.
    Vec rot[K];
    Vec carry[K];
    for (int v = 0; v < K; ++v)
        rot[v] = carry[v] = _mm256_setzero_pd();

    const std::int64_t topBlock = count / Lanes;
    const std::int64_t bottomBlock = -K;
    CellFactors above = FactorsOfBlock(topBlock + K);
    for (std::int64_t b = topBlock + K - 1; b > topBlock; --b) {
        const CellFactors here = FactorsOfBlock(b);
        FillEntry(table[b & (RingSize - 1)], here, above);
        above = here;
    }

    const Vec ten = _mm256_set1_pd(10.0);
    for (std::int64_t b = topBlock; b >= bottomBlock; --b) {
        const CellFactors here = FactorsOfBlock(b);
        FillEntry(table[b & (RingSize - 1)], here, above);
        above = here;
        std::array<const TableEntry *, K> entry;
        for (int v = 0; v < K; ++v)
            entry[v] = &table[(b + v) & (RingSize - 1)];

        Vec done = _mm256_setzero_pd();
#pragma GCC unroll 4
        for (int step = 0; step < Lanes; ++step) {
            const int s = Lanes - 1 - step;
            const Vec feed = _mm256_set1_pd(static_cast<double>(cells[Lanes * b + s]));
#pragma GCC unroll 8
            for (int v = K - 1; v >= 0; --v) {
                const Vec in = _mm256_blend_pd(rot[v], v > 0 ? rot[v - 1] : feed, 1);
                const Vec x =
                    _mm256_fmadd_pd(in, ten, _mm256_mul_pd(carry[v], entry[v]->Weight[s]));
                const Vec q = Floor(_mm256_mul_pd(x, entry[v]->Reciprocal[s]));
                rot[v] = Rotated(_mm256_fnmadd_pd(q, entry[v]->Divisor[s], x));
                carry[v] = q;
            }
            done = _mm256_blend_pd(Rotated(done), rot[K - 1], 1);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cells + Lanes * b + Passes - 1),
                         _mm256_cvttpd_epi32(done));
    }

    for (int v = 0; v < K; ++v) {
        alignas(32) std::array<double, Lanes> lanes;
        _mm256_store_pd(lanes.data(), carry[v]);
        for (int j = 0; j < Lanes; ++j)
            digits[Lanes * v + j] = static_cast<std::uint8_t>(lanes[j]);
    }
}

template <std::size_t... V> constexpr auto MakeTable(std::index_sequence<V...>)
{
    return std::array{&RunVectors<static_cast<int>(V) + 1>...};
}

} // namespace

void Avx2Kernel::Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits)
{
    static constexpr auto table = MakeTable(std::make_index_sequence<MaxVectors>());
    table[static_cast<std::size_t>(passes / Lanes) - 1](cells, count, digits);
}

#pragma GCC pop_options

bool Avx2Kernel::Supported()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
