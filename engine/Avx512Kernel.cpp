#include "engine/SystolicKernel.h"

// Everything from outside that the kernel code uses is included before the target region.
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

NOLVAK_TARGET_BEGIN("avx512f")

#include "engine/SystolicPasses.h"

// The zero-masking forms with an all-ones mask cost nothing and keep GCC 12 from warning about
// the undefined pass-through operands in its own headers.
template <> struct SystolicVectors<Avx512>
{
    using Vec = __m512d;
    static constexpr __mmask8 All = 0xFF;

    static Vec Set1(double x) { return _mm512_set1_pd(x); }
    static Vec LaneIndex() { return _mm512_set_pd(7, 6, 5, 4, 3, 2, 1, 0); }
    static Vec Add(Vec a, Vec b) { return _mm512_add_pd(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
    static Vec Mul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
    static Vec Div(Vec a, Vec b) { return _mm512_div_pd(a, b); }
    static Vec Fma(Vec a, Vec b, Vec c) { return _mm512_fmadd_pd(a, b, c); }
    static Vec Fnma(Vec a, Vec b, Vec c) { return _mm512_fnmadd_pd(a, b, c); }
    // a < b ? yes : no, lane by lane.
    static Vec IfLess(Vec a, Vec b, Vec yes, Vec no)
    {
        return _mm512_mask_blend_pd(_mm512_cmp_pd_mask(a, b, _CMP_LT_OQ), no, yes);
    }

    // Lane 0 takes lo's last lane, lane j hi's lane j − 1.
    static Vec HandedOn(Vec hi, Vec lo)
    {
        return _mm512_castsi512_pd(
            _mm512_maskz_alignr_epi64(All, _mm512_castpd_si512(hi), _mm512_castpd_si512(lo), 7));
    }
    // Lane 0 takes fresh, the same in every lane; lane j rem's lane j − 1.
    static Vec FedWith(Vec rem, Vec fresh) { return HandedOn(rem, fresh); }

    static Vec LoadCells(const std::uint32_t *cells)
    {
        return _mm512_maskz_cvtepu32_pd(
            All, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cells)));
    }
    // Rounded to the nearest integer.
    static void StoreCells(std::uint32_t *cells, Vec v)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(cells), _mm512_maskz_cvtpd_epu32(All, v));
    }
    static void Store(double *to, Vec v) { _mm512_store_pd(to, v); }
};

template class SystolicKernel<Avx512>;

NOLVAK_TARGET_END
