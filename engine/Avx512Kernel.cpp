#include "Avx512Kernel.h"

#include <immintrin.h>

#include <array>
#include <utility>

#pragma GCC push_options
#pragma GCC target("avx512f")

namespace {

using Vec = __m512d;
constexpr int Lanes = Avx512Kernel::Lanes;
constexpr __mmask8 All = 0xFF;
// Table entries kept at once: a step reads the entries of its K vectors, so this must exceed
// MaxVectors; a power of two makes the slot a mask.
constexpr int RingSize = 16;
static_assert(RingSize > Avx512Kernel::MaxVectors);

// The zero-masking forms keep GCC 12 from warning about its own headers' undefined
// pass-through operands; an all-ones mask costs nothing.
// Lanes S to 7 of lo followed by lanes 0 to S − 1 of hi.
template <int S> inline Vec Shifted(Vec hi, Vec lo)
{
    return _mm512_castsi512_pd(
        _mm512_maskz_alignr_epi64(All, _mm512_castpd_si512(hi), _mm512_castpd_si512(lo), S));
}

// Lane 0 receives lo's last lane, lane j hi's lane j − 1.
inline Vec HandedOn(Vec hi, Vec lo)
{
    return Shifted<7>(hi, lo);
}

inline Vec Floor(Vec y)
{
    return _mm512_maskz_roundscale_pd(All, y, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
}

// 1/d nudged up by about 2^-50, so that it is at least 1/d and within 2^-49 of it.
inline Vec ReciprocalAbove(Vec d)
{
    return _mm512_mul_pd(_mm512_div_pd(_mm512_set1_pd(1.0), d), _mm512_set1_pd(1.0 + 0x1p-50));
}

// The factors of eight consecutive cells: the weight i of the carry, the divisor and a reciprocal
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
    const Vec one = _mm512_set1_pd(1.0);
    const Vec cell = _mm512_add_pd(_mm512_set1_pd(static_cast<double>(Lanes * block)),
                                   _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0));
    const __mmask8 below = _mm512_cmp_pd_mask(cell, one, _CMP_LT_OQ);
    const __mmask8 first = _mm512_cmp_pd_mask(cell, one, _CMP_EQ_OQ);
    const Vec weight = _mm512_mask_blend_pd(below, cell, one);
    const Vec odd = _mm512_fmsub_pd(cell, _mm512_set1_pd(2.0), one);
    const Vec divisor =
        _mm512_mask_blend_pd(first, _mm512_mask_blend_pd(below, odd, one), _mm512_set1_pd(10.0));
    return {weight, divisor, ReciprocalAbove(divisor)};
}

// Entry of block b: for each shift s, the factors of cells 8·b + s to 8·b + s + 7. A vector whose
// lane 0 is at cell 8·b + s reads them with aligned loads, where sliding one cell per step through
// a single table would split most loads across cache lines.
struct alignas(64) TableEntry
{
    Vec Weight[Lanes];
    Vec Divisor[Lanes];
    Vec Reciprocal[Lanes];
};

template <std::size_t... S>
void FillShifts(Vec (&shifts)[Lanes], Vec lo, Vec hi, std::index_sequence<S...>)
{
    ((shifts[S] = Shifted<static_cast<int>(S)>(hi, lo)), ...);
}

void FillEntry(TableEntry &entry, const CellFactors &lo, const CellFactors &hi)
{
    constexpr auto shifts = std::make_index_sequence<Lanes>();
    FillShifts(entry.Weight, lo.Weight, hi.Weight, shifts);
    FillShifts(entry.Divisor, lo.Divisor, hi.Divisor, shifts);
    FillShifts(entry.Reciprocal, lo.Reciprocal, hi.Reciprocal, shifts);
}

// K vectors, 8·K passes. Lane 0 of vector 0 (pass 0) works on cell `top`, lane j of vector v on
// cell top + 8·v + j. Each block of eight steps takes lane 0 down from cell 8·b + 7 to 8·b: it
// loads those eight cells for pass 0 and stores the eight cells the last pass finished. Cells
// above count and below 1 are the zero padding, which the passes leave at zero.
template <int K> void RunVectors(std::uint32_t *cells, std::int32_t count, std::uint8_t *digits)
{
    constexpr int Passes = Lanes * K;
    std::array<TableEntry, RingSize> table;
    // Plain arrays: std::array would drop the vector types' attributes.
    Vec rem[K];
    Vec carry[K];
    for (int v = 0; v < K; ++v)
        rem[v] = carry[v] = _mm512_setzero_pd();

    const std::int64_t topBlock = count / Lanes;
    // The last pass reaches cell 1 when lane 0 is at cell 2 − Passes, inside block −K.
    const std::int64_t bottomBlock = -K;
    CellFactors above = FactorsOfBlock(topBlock + K);
    for (std::int64_t b = topBlock + K - 1; b > topBlock; --b) {
        const CellFactors here = FactorsOfBlock(b);
        FillEntry(table[b & (RingSize - 1)], here, above);
        above = here;
    }

    const Vec ten = _mm512_set1_pd(10.0);
    for (std::int64_t b = topBlock; b >= bottomBlock; --b) {
        const CellFactors here = FactorsOfBlock(b);
        FillEntry(table[b & (RingSize - 1)], here, above);
        above = here;
        std::array<const TableEntry *, K> entry;
        for (int v = 0; v < K; ++v)
            entry[v] = &table[(b + v) & (RingSize - 1)];

        const Vec fresh = _mm512_maskz_cvtepu32_pd(
            All, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cells + Lanes * b)));
        Vec done = _mm512_setzero_pd();
#pragma GCC unroll 8
        for (int step = 0; step < Lanes; ++step) {
            const int s = Lanes - 1 - step;
            const __m512i feed = _mm512_set_epi64(6, 5, 4, 3, 2, 1, 0, Lanes + s);
            // From the last vector down, so that each vector takes its neighbour's remainders
            // from the previous step.
#pragma GCC unroll 16
            for (int v = K - 1; v >= 0; --v) {
                const Vec in = v > 0 ? HandedOn(rem[v], rem[v - 1])
                                     : _mm512_permutex2var_pd(rem[0], feed, fresh);
                const Vec x =
                    _mm512_fmadd_pd(in, ten, _mm512_mul_pd(carry[v], entry[v]->Weight[s]));
                const Vec q = Floor(_mm512_mul_pd(x, entry[v]->Reciprocal[s]));
                rem[v] = _mm512_fnmadd_pd(q, entry[v]->Divisor[s], x);
                carry[v] = q;
            }
            done = HandedOn(done, rem[K - 1]);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(cells + Lanes * b + Passes - 1),
                            _mm512_maskz_cvttpd_epu32(All, done));
    }

    for (int v = 0; v < K; ++v) {
        alignas(64) std::array<double, Lanes> lanes;
        _mm512_store_pd(lanes.data(), carry[v]);
        for (int j = 0; j < Lanes; ++j)
            digits[Lanes * v + j] = static_cast<std::uint8_t>(lanes[j]);
    }
}

template <std::size_t... V> constexpr auto MakeTable(std::index_sequence<V...>)
{
    return std::array{&RunVectors<static_cast<int>(V) + 1>...};
}

} // namespace

void Avx512Kernel::Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits)
{
    static constexpr auto table = MakeTable(std::make_index_sequence<MaxVectors>());
    table[static_cast<std::size_t>(passes / Lanes) - 1](cells, count, digits);
}

#pragma GCC pop_options

bool Avx512Kernel::Supported()
{
    return __builtin_cpu_supports("avx512f");
}
