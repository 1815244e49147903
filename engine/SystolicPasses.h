#pragma once

#include "engine/SystolicKernel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

// Runs a group of passes as a systolic array in vector registers. With K vectors, lane j of
// vector v runs pass v + K·j of the group, and each pass works one cell above the pass before it.
// A step takes every pass one cell down: the remainder a pass leaves goes to the next pass, at the
// same cell, which is the same lane of the next vector, so between vectors it needs no move at
// all; only the last vector's remainders turn one lane on into vector 0, whose lane 0 takes the
// cell as the group found it. The array is read once for the group's first pass and written once
// by its last.
//
// The arithmetic is in double precision and exact (see SpigotKernels). A remainder r of cell i
// travels as u = 10·r − h with h = (d − 1)/2 for the cell's divisor d. What a vector carries from
// step to step is x = c·i + u, its carry c times the weight i of its next cell plus the remainder
// handed to it there (the spigot's 10·r + c·i less h). A step is five operations: the quotient q,
// round(x/d), taken by adding and subtracting 1.5·2^52; the remainder left, 10·x + 9·h − 10·d·q;
// and the next x, q times the next weight plus the remainder the previous pass left there. Cell 1
// divides by 10 (h = 4.5), which keeps the integer part modulo 10 and yields the decimal as the
// carry; cells below 1 and above count are the array's zero padding, where the factors make a
// pass hand its carry on unchanged (weight 1, divisor 1, h = 0) and the remainders stay zero, so
// the pipeline fills and drains without a separate path, and at the end each x is its pass's
// decimal.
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
    // The factors of the cells that a vector's lanes work on together, K apart: the weight i, the
    // reciprocal of the divisor d, 10·d and 9·h.
    struct alignas(sizeof(Vec)) Factors
    {
        Vec Weight;
        Vec Reciprocal;
        Vec TenDivisors;
        Vec NineHalves;
    };

    // The factor entries of the cells that a block's steps read and of the next block's, filled
    // meanwhile, by cell modulo RingSize, a power of two. The first Window slots are kept again
    // after the last, so that the entries a block reads lie side by side and each step reads its
    // own at fixed offsets from one address.
    struct Ring
    {
        static constexpr int RingSize = 64;
        static constexpr int Window = Lanes + Isa::MaxVectors;
        std::array<Factors, RingSize + Window> Slots;

        static std::size_t SlotOf(std::int64_t c)
        {
            return static_cast<std::size_t>(c & (RingSize - 1));
        }
        void Set(std::int64_t c, const Factors &f)
        {
            const std::size_t slot = SlotOf(c);
            Slots[slot] = f;
            if (slot < Window)
                Slots[slot + RingSize] = f;
        }
        // The entries of cell c and the Window cells above it.
        const Factors *From(std::int64_t c) const { return Slots.data() + SlotOf(c); }
    };

    // h of each lane's cell.
    static Vec HalfOf(Vec cell, std::int32_t count)
    {
        const Vec zero = Simd::Set1(0.0);
        const Vec one = Simd::Set1(1.0);
        const Vec inside =
            Simd::IfLess(cell, Simd::Set1(2.0), Simd::Set1(4.5), Simd::Sub(cell, one));
        return Simd::IfLess(
            cell, one, zero,
            Simd::IfLess(Simd::Set1(static_cast<double>(count)), cell, zero, inside));
    }

    // h of cells first to first + Lanes − 1; inside the array h = i − 1.
    static Vec HalvesFrom(std::int64_t first, std::int32_t count)
    {
        const Vec cell = Simd::Add(Simd::Set1(static_cast<double>(first)), Simd::LaneIndex());
        if (first >= 2 && first + Lanes - 1 <= count)
            return Simd::Sub(cell, Simd::Set1(1.0));
        return HalfOf(cell, count);
    }

    // 1/d is taken as 10/(10·d): the division rounds the same exact quotient once, whichever way
    // it is written, so entries made from scratch and from the entry above agree bit for bit.
    static Vec ReciprocalOf(Vec tenDivisors) { return Simd::Div(Simd::Set1(10.0), tenDivisors); }

    // The entry of cells c, c + K, … c + (Lanes − 1)·K, made from scratch.
    template <int K> static Factors FactorsAt(std::int64_t c, std::int32_t count)
    {
        const Vec one = Simd::Set1(1.0);
        const Vec ten = Simd::Set1(10.0);
        const Vec cell = Simd::Fma(Simd::LaneIndex(), Simd::Set1(static_cast<double>(K)),
                                   Simd::Set1(static_cast<double>(c)));
        const Vec odd = Simd::Fma(cell, Simd::Set1(2.0), Simd::Set1(-1.0));
        const Vec divisor =
            Simd::IfLess(cell, one, one, Simd::IfLess(cell, Simd::Set1(2.0), ten, odd));
        const Vec tenDivisors = Simd::Mul(divisor, ten);
        return {Simd::IfLess(cell, one, one, cell), ReciprocalOf(tenDivisors), tenDivisors,
                Simd::Mul(HalfOf(cell, count), Simd::Set1(9.0))};
    }

    // Every lane's cell one lower, where it and the cell above lie between 2 and count: the
    // weight falls by 1, 10·d by 20 and 9·h by 9.
    static Factors FactorsBelow(const Factors &above)
    {
        const Vec tenDivisors = Simd::Sub(above.TenDivisors, Simd::Set1(20.0));
        return {Simd::Sub(above.Weight, Simd::Set1(1.0)), ReciprocalOf(tenDivisors), tenDivisors,
                Simd::Sub(above.NineHalves, Simd::Set1(9.0))};
    }

    // The entry of cell c, from the entry of the cell above where both lie inside.
    template <int K>
    static Factors FactorsOf(std::int64_t c, const Factors &above, std::int32_t count)
    {
        const bool inside = c >= 2 && c + 1 + K * (Lanes - 1) <= count;
        return inside ? FactorsBelow(above) : FactorsAt<K>(c, count);
    }

    // Fills the entry of cell c, the cell below `lowest`'s, which it then holds.
    template <int K>
    static void Fill(Ring &ring, Factors &lowest, std::int64_t c, std::int32_t count)
    {
        lowest = FactorsOf<K>(c, lowest, count);
        ring.Set(c, lowest);
    }

    // The cells from `first` on as pass 0 takes them, 10·r − h.
    static Vec Fresh(const std::uint32_t *cells, std::int64_t first, std::int32_t count)
    {
        return Simd::Sub(Simd::Mul(Simd::LoadCells(cells + first), Simd::Set1(10.0)),
                         HalvesFrom(first, count));
    }

    // One step with pass 0 at cell c, S its place in the block, from the last vector down: each
    // vector's next x takes the remainder that the vector below it has just left. Entry k of
    // `row` is cell c − 1 + k's. Steps and blocks are always inlined: Clang otherwise keeps the
    // larger ones apart and passes the vectors through memory.
    template <int K, int S>
    [[gnu::always_inline]] static void Step(Vec (&x)[K], const Factors *row,
                                            const double (&fresh)[Lanes], Vec &done)
    {
        const Vec ten = Simd::Set1(10.0);
        const Vec rounder = Simd::Set1(0x1.8p52);
        Vec last;
        Vec carryAbove;
#pragma GCC unroll 16
        for (int v = K - 1; v >= 0; --v) {
            const Factors &f = row[v + 1];
            const Vec q = Simd::Sub(Simd::Fma(x[v], f.Reciprocal, rounder), rounder);
            const Vec left = Simd::Fnma(q, f.TenDivisors, Simd::Fma(x[v], ten, f.NineHalves));
            if (v == K - 1)
                last = left;
            else
                x[v + 1] = Simd::Fma(carryAbove, f.Weight, left);
            carryAbove = q;
        }
        const Vec in = Simd::FedWith(last, Simd::Set1(fresh[S]));
        x[0] = Simd::Fma(carryAbove, row[0].Weight, in);
        done = Simd::HandedOn(done, last);
    }

    // The steps with pass 0 at cells first + Lanes − 1 down to first.
    template <int K, std::size_t... Step>
    [[gnu::always_inline]] static void Block(Vec (&x)[K], const Ring &ring, std::int64_t first,
                                             const double (&fresh)[Lanes], Vec &done,
                                             std::index_sequence<Step...>)
    {
        constexpr int Top = Lanes - 1;
        const Factors *row = ring.From(first - 1);
        (SystolicPasses::Step<K, Top - static_cast<int>(Step)>(
             x, row + Top - static_cast<int>(Step), fresh, done),
         ...);
    }
};

template <typename Isa>
template <int K>
void SystolicPasses<Isa>::Run(std::uint32_t *cells, std::int32_t count, std::uint8_t *digits)
{
    static_assert(2 * Lanes + K <= Ring::RingSize);
    constexpr int Passes = Lanes * K;
    Ring ring;
    // The entry last filled, the lowest cell's.
    Factors lowest{};

    // Each block of Lanes steps takes pass 0 down from cell Lanes·b + Lanes − 1 to Lanes·b; the
    // last pass reaches cell 1 when pass 0 is at cell 2 − Passes, inside block −K.
    const std::int64_t topBlock = count / Lanes;
    const std::int64_t bottomBlock = -K;
    // Block b's steps read the entries of cells Lanes·b − 1 to Lanes·b + Lanes + K − 2; those
    // below are filled one block ahead, so that filling them never holds up the steps.
    for (std::int64_t c = Lanes * topBlock + Lanes + K - 2; c >= Lanes * topBlock - 1; --c)
        Fill<K>(ring, lowest, c, count);

    // Plain arrays: std::array would drop the vector types' attributes.
    Vec x[K];
    for (Vec &v : x)
        v = Simd::Set1(0.0);
    alignas(sizeof(Vec)) double fresh[Lanes];
    Simd::Store(fresh, Fresh(cells, Lanes * topBlock + Lanes - 1, count));
    x[0] = Simd::FedWith(x[0], Simd::Set1(fresh[0]));

    for (std::int64_t b = topBlock; b >= bottomBlock; --b) {
        const std::int64_t first = Lanes * b;
        for (std::int64_t c = first - 2; c >= first - 1 - Lanes; --c)
            Fill<K>(ring, lowest, c, count);
        // Lane S: the cell below step S's, where pass 0 goes next.
        Simd::Store(fresh, Fresh(cells, first - 1, count));

        // The last pass's remainders collect in `done`, the cells Passes − 1 above.
        Vec done = Simd::Set1(0.0);
        Block(x, ring, first, fresh, done, std::make_index_sequence<Lanes>());
        // 10·r = u + h, exact, rounded to the nearest integer when stored.
        const std::int64_t written = first + Passes - 1;
        Simd::StoreCells(cells + written,
                         Simd::Mul(Simd::Add(done, HalvesFrom(written, count)), Simd::Set1(0.1)));
    }

    for (int v = 0; v < K; ++v) {
        alignas(sizeof(Vec)) std::array<double, Lanes> lanes;
        Simd::Store(lanes.data(), x[v]);
        for (int j = 0; j < Lanes; ++j)
            digits[v + K * j] = static_cast<std::uint8_t>(lanes[j]);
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
