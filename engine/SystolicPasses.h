#pragma once

#include "SystolicKernel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// Runs a group of passes as a systolic array in vector registers. Lane j of vector v runs pass
// Lanes·v + j of the group, one cell above the lane before it: every step hands each remainder
// one lane on, to the next pass at the same cell, while each carry stays in its lane for the cell
// below. The array is read once for the group's first pass and written once by its last.
//
// The arithmetic is in double precision and exact (see SpigotKernels). A remainder r of cell i
// travels as u = 10·r − h with h = (d − 1)/2 for the cell's divisor d, so that a step is five
// operations: x − h = c·i + u; the quotient q = round((x − h)/d), taken by adding and subtracting
// 1.5·2^52; and the next u = 10·(x − h) + 9·h − 10·d·q. Cell 1 divides by 10 (h = 4.5), which
// keeps the integer part modulo 10 and yields the decimal as the carry; cells below 1 and above
// count are the array's zero padding, where the factors make a pass hand its carry on unchanged
// (weight 1, divisor 1, h = 0) and the remainders stay zero, so the pipeline fills and drains
// without a separate path.
//
// This header belongs inside the target region of an instruction set's source (SystolicKernel.h),
// which specialises SystolicVectors for its Isa and instantiates SystolicKernel<Isa>, so that all
// of this code is compiled for that instruction set and for no other.

// The vector type Vec of instruction set Isa and its operations.
template <typename Isa> struct SystolicVectors;

template <typename Isa> class SystolicPasses
{
public:
    using Simd = SystolicVectors<Isa>;
    using Vec = typename Simd::Vec;
    static constexpr int Lanes = Isa::Lanes;

    // Runs Lanes·K passes over cells[1..count] with at least Lanes·(K + 1) zero cells below cell 0
    // and above cell count; digits receives their decimals.
    template <int K>
    static void Run(std::uint32_t *cells, std::int32_t count, std::uint8_t *digits);

    // One entry point for each number of vectors, 1 to MaxVectors.
    template <std::size_t... K> static constexpr auto RunsByVectors(std::index_sequence<K...>)
    {
        return std::array{&Run<static_cast<int>(K) + 1>...};
    }

private:
    // Table entries kept at once: the K entries a block's steps read and the next block's,
    // filled meanwhile; a power of two makes the slot a mask.
    static constexpr int RingSize = 16;

    // For Lanes consecutive cells: weight i of the carry, the reciprocal of divisor d, 10·d, h
    // and 9·h.
    struct CellFactors
    {
        Vec Weight;
        Vec Reciprocal;
        Vec TenDivisors;
        Vec Half;
        Vec NineHalves;
    };

    // Entry of block b: for each shift s, the factors of cells Lanes·b + s onwards. A vector
    // whose lane 0 is at cell Lanes·b + s reads them with aligned loads, where sliding one cell
    // per step through a single table would split most loads across cache lines.
    struct alignas(sizeof(Vec)) TableEntry
    {
        Vec Weight[Lanes];
        Vec Reciprocal[Lanes];
        Vec TenDivisors[Lanes];
        Vec NineHalves[Lanes];
    };

    static CellFactors FactorsOfBlock(std::int64_t block, std::int32_t count)
    {
        const Vec zero = Simd::Set1(0.0);
        const Vec one = Simd::Set1(1.0);
        const Vec two = Simd::Set1(2.0);
        const Vec cell =
            Simd::Add(Simd::Set1(static_cast<double>(Lanes * block)), Simd::LaneIndex());
        const Vec weight = Simd::IfLess(cell, one, one, cell);
        const Vec odd = Simd::Fma(cell, two, Simd::Set1(-1.0));
        const Vec divisor =
            Simd::IfLess(cell, one, one, Simd::IfLess(cell, two, Simd::Set1(10.0), odd));
        const Vec inside =
            Simd::IfLess(Simd::Set1(static_cast<double>(count)), cell, zero,
                         Simd::Mul(Simd::Add(divisor, Simd::Set1(-1.0)), Simd::Set1(0.5)));
        const Vec half = Simd::IfLess(cell, one, zero, inside);
        return {weight, Simd::Div(one, divisor), Simd::Mul(divisor, Simd::Set1(10.0)), half,
                Simd::Mul(half, Simd::Set1(9.0))};
    }

    template <std::size_t... S>
    static void FillShifts(Vec (&shifts)[Lanes], Vec lo, Vec hi, std::index_sequence<S...>)
    {
        ((shifts[S] = Simd::template Shifted<static_cast<int>(S)>(hi, lo)), ...);
    }

    static void FillEntry(TableEntry &entry, const CellFactors &lo, const CellFactors &hi)
    {
        constexpr auto shifts = std::make_index_sequence<Lanes>();
        FillShifts(entry.Weight, lo.Weight, hi.Weight, shifts);
        FillShifts(entry.Reciprocal, lo.Reciprocal, hi.Reciprocal, shifts);
        FillShifts(entry.TenDivisors, lo.TenDivisors, hi.TenDivisors, shifts);
        FillShifts(entry.NineHalves, lo.NineHalves, hi.NineHalves, shifts);
    }

    // One step with lane 0 at cell Lanes·b + S. From the last vector down, so that each vector
    // takes its neighbour's remainders from the previous step. Steps and blocks are always
    // inlined: Clang otherwise keeps the larger ones apart and passes the vectors through memory.
    template <int K, int S>
    [[gnu::always_inline]] static void
    Step(Vec (&rem)[K], Vec (&carry)[K], const TableEntry *const (&entry)[K], Vec fresh, Vec &done)
    {
        const Vec ten = Simd::Set1(10.0);
        const Vec rounder = Simd::Set1(0x1.8p52);
#pragma GCC unroll 16
        for (int v = K - 1; v >= 0; --v) {
            const Vec in = v > 0 ? Simd::HandedOn(rem[v], rem[v - 1])
                                 : Simd::template FedWith<S>(rem[0], fresh);
            const Vec x = Simd::Fma(carry[v], entry[v]->Weight[S], in);
            const Vec q = Simd::Sub(Simd::Fma(x, entry[v]->Reciprocal[S], rounder), rounder);
            rem[v] =
                Simd::Fnma(q, entry[v]->TenDivisors[S], Simd::Fma(x, ten, entry[v]->NineHalves[S]));
            carry[v] = q;
        }
        done = Simd::HandedOn(done, rem[K - 1]);
    }

    template <int K, std::size_t... Step>
    [[gnu::always_inline]] static void Block(Vec (&rem)[K], Vec (&carry)[K],
                                             const TableEntry *const (&entry)[K], Vec fresh,
                                             Vec &done, std::index_sequence<Step...>)
    {
        (SystolicPasses::Step<K, Lanes - 1 - static_cast<int>(Step)>(rem, carry, entry, fresh,
                                                                     done),
         ...);
    }
};

template <typename Isa>
template <int K>
void SystolicPasses<Isa>::Run(std::uint32_t *cells, std::int32_t count, std::uint8_t *digits)
{
    static_assert(K < RingSize);
    constexpr int Passes = Lanes * K;
    std::array<TableEntry, RingSize> table;
    // Plain arrays: std::array would drop the vector types' attributes.
    Vec rem[K];
    Vec carry[K];
    for (int v = 0; v < K; ++v)
        rem[v] = carry[v] = Simd::Set1(0.0);

    // Each block of Lanes steps takes lane 0 down from cell Lanes·b + Lanes − 1 to Lanes·b; the
    // last pass reaches cell 1 when lane 0 is at cell 2 − Passes, inside block −K.
    const std::int64_t topBlock = count / Lanes;
    const std::int64_t bottomBlock = -K;
    // Entries are filled one block ahead of their first use, so that filling them never holds
    // up the steps.
    CellFactors above = FactorsOfBlock(topBlock + K, count);
    for (std::int64_t b = topBlock + K - 1; b >= topBlock; --b) {
        const CellFactors here = FactorsOfBlock(b, count);
        FillEntry(table[b & (RingSize - 1)], here, above);
        above = here;
    }

    const Vec ten = Simd::Set1(10.0);
    for (std::int64_t b = topBlock; b >= bottomBlock; --b) {
        // Pass 0 reads the block's cells as the group found them; the last pass's remainders
        // collect in `done`, the cells Passes − 1 above.
        const Vec fresh = Simd::Sub(Simd::Mul(Simd::LoadCells(cells + Lanes * b), ten), above.Half);
        const CellFactors next = FactorsOfBlock(b - 1, count);
        FillEntry(table[(b - 1) & (RingSize - 1)], next, above);
        above = next;
        const TableEntry *entry[K];
        for (int v = 0; v < K; ++v)
            entry[v] = &table[(b + v) & (RingSize - 1)];

        Vec done = Simd::Set1(0.0);
        Block(rem, carry, entry, fresh, done, std::make_index_sequence<Lanes>());
        // 10·r = u + h, rounded to the nearest integer when stored.
        const Vec tenfold =
            Simd::Fma(entry[K - 1]->NineHalves[Lanes - 1], Simd::Set1(1.0 / 9), done);
        Simd::StoreCells(cells + Lanes * b + Passes - 1, Simd::Mul(tenfold, Simd::Set1(0.1)));
    }

    for (int v = 0; v < K; ++v) {
        alignas(sizeof(Vec)) std::array<double, Lanes> lanes;
        Simd::Store(lanes.data(), carry[v]);
        for (int j = 0; j < Lanes; ++j)
            digits[Lanes * v + j] = static_cast<std::uint8_t>(lanes[j]);
    }
}

template <typename Isa>
void SystolicKernel<Isa>::Run(std::uint32_t *cells, std::int32_t count, int passes,
                              std::uint8_t *digits)
{
    static constexpr auto runs =
        SystolicPasses<Isa>::RunsByVectors(std::make_index_sequence<MaxVectors>());
    runs[static_cast<std::size_t>(passes / Lanes) - 1](cells, count, digits);
}
