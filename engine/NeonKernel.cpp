#include "engine/SystolicKernel.h"

// Everything from outside that the kernel code uses is included first. NEON is part of the
// baseline of 64-bit ARM, so this source needs no target region.
#include <arm_neon.h>

#include <cstdint>

#include "engine/SystolicPasses.h"

// The exactness argument of SpigotKernels holds as it stands: AArch64 double precision is IEEE
// binary64 and rounds to nearest, ties to even, as FPCR has it from the kernel (nothing here
// changes it, and flushing subnormals cannot touch these values: whole and half numbers below
// 2^53 and reciprocals of integers below 2^33). FMLA and FMLS round once, as a fused multiply-add
// must, so adding 1.5·2^52 in the multiply-add leaves the nearest whole number, and FSUB takes
// it off exactly. FCVTNU rounds a stored remainder to the nearest integer whatever FPCR says.
template <> struct SystolicVectors<Neon>
{
    using Vec = float64x2_t;

    static Vec Set1(double x) { return vdupq_n_f64(x); }
    static Vec LaneIndex()
    {
        constexpr double index[] = {0, 1};
        return vld1q_f64(index);
    }
    static Vec Add(Vec a, Vec b) { return vaddq_f64(a, b); }
    static Vec Sub(Vec a, Vec b) { return vsubq_f64(a, b); }
    static Vec Mul(Vec a, Vec b) { return vmulq_f64(a, b); }
    static Vec Div(Vec a, Vec b) { return vdivq_f64(a, b); }
    static Vec Fma(Vec a, Vec b, Vec c) { return vfmaq_f64(c, a, b); }
    static Vec Fnma(Vec a, Vec b, Vec c) { return vfmsq_f64(c, a, b); }
    // a < b ? yes : no, lane by lane.
    static Vec IfLess(Vec a, Vec b, Vec yes, Vec no) { return vbslq_f64(vcltq_f64(a, b), yes, no); }

    // Lane 0 takes lo's last lane, lane 1 hi's lane 0: a single EXT.
    static Vec HandedOn(Vec hi, Vec lo) { return vextq_f64(lo, hi, 1); }
    // Lane 0 takes fresh, the same in every lane; lane 1 rem's lane 0.
    static Vec FedWith(Vec rem, Vec fresh) { return HandedOn(rem, fresh); }

    // Cells are below 2^32, so the conversion is exact.
    static Vec LoadCells(const std::uint32_t *cells)
    {
        return vcvtq_f64_u64(vmovl_u32(vld1_u32(cells)));
    }
    // Rounded to the nearest integer.
    static void StoreCells(std::uint32_t *cells, Vec v)
    {
        vst1_u32(cells, vmovn_u64(vcvtnq_u64_f64(v)));
    }
    static void Store(double *to, Vec v) { vst1q_f64(to, v); }
};

template class SystolicKernel<Neon>;
