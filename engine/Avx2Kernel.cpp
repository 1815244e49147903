#include "engine/SystolicKernel.h"

// Everything from outside that the kernel code uses is included before the target region.
#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

NOLVAK_TARGET_BEGIN("avx2,fma")

#include "engine/SystolicPasses.h"

template <> struct SystolicVectors<Avx2>
{
    using Vec = __m256d;

    static Vec Set1(double x) { return _mm256_set1_pd(x); }
    static Vec LaneIndex() { return _mm256_set_pd(3, 2, 1, 0); }
    static Vec Add(Vec a, Vec b) { return _mm256_add_pd(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
    static Vec Mul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
    static Vec Div(Vec a, Vec b) { return _mm256_div_pd(a, b); }
    static Vec Fma(Vec a, Vec b, Vec c) { return _mm256_fmadd_pd(a, b, c); }
    static Vec Fnma(Vec a, Vec b, Vec c) { return _mm256_fnmadd_pd(a, b, c); }
    // a < b ? yes : no, lane by lane.
    static Vec IfLess(Vec a, Vec b, Vec yes, Vec no)
    {
        return _mm256_blendv_pd(no, yes, _mm256_cmp_pd(a, b, _CMP_LT_OQ));
    }

    // Lane 0 takes lane 3, lane j lane j − 1.
    static Vec Rotated(Vec v) { return _mm256_permute4x64_pd(v, 0b10'01'00'11); }
    // Lane 0 takes lo's last lane, lane j hi's lane j − 1. Where lo is also fed on (FedWith), its
    // rotation is computed once.
    static Vec HandedOn(Vec hi, Vec lo) { return _mm256_blend_pd(Rotated(hi), Rotated(lo), 1); }
    // Lane 0 takes fresh, the same in every lane; lane j rem's lane j − 1.
    static Vec FedWith(Vec rem, Vec fresh) { return _mm256_blend_pd(Rotated(rem), fresh, 1); }

    static Vec LoadCells(const std::uint32_t *cells)
    {
        return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i *>(cells)));
    }
    // Rounded to the nearest integer.
    static void StoreCells(std::uint32_t *cells, Vec v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cells), _mm256_cvtpd_epi32(v));
    }
    static void Store(double *to, Vec v) { _mm256_store_pd(to, v); }
};

template class SystolicKernel<Avx2>;

NOLVAK_TARGET_END
