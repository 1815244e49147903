#include "engine/PortableKernel.h"

#include <array>
#include <utility>

namespace {

// One pass's step at cell i, which divides by 2i − 1, or at cell 1 by 10: that ends the pass,
// keeping the integer part modulo 10 and handing on the decimal as the carry.
inline void Update(std::uint32_t *cells, std::uint32_t i, std::uint32_t divisor,
                   std::uint32_t &carry)
{
    const std::uint32_t x = 10 * cells[i] + carry * i;
    cells[i] = x % divisor;
    carry = x / divisor;
}

template <int Passes> void RunPasses(std::uint32_t *cells, std::int32_t count, std::uint8_t *digits)
{
    std::array<std::uint32_t, Passes> carry{};
    // Pass j works on cell top + j; the top runs from count down until the last pass has done
    // cell 1. Passes whose cell lies outside 1..count wait (before their start) or hold their
    // decimal (after their end).
    for (std::int64_t top = count; top >= 2 - Passes; --top) {
        if (top >= 2 && top + Passes - 1 <= count) {
#pragma GCC unroll 8
            for (int j = 0; j < Passes; ++j) {
                const auto i = static_cast<std::uint32_t>(top + j);
                Update(cells, i, 2 * i - 1, carry[j]);
            }
        } else {
            for (int j = 0; j < Passes; ++j) {
                const std::int64_t i = top + j;
                if (i >= 1 && i <= count)
                    Update(cells, static_cast<std::uint32_t>(i),
                           i == 1 ? 10 : static_cast<std::uint32_t>(2 * i - 1), carry[j]);
            }
        }
    }
    for (int j = 0; j < Passes; ++j)
        digits[j] = static_cast<std::uint8_t>(carry[j]);
}

template <std::size_t... P> constexpr auto RunsByPasses(std::index_sequence<P...>)
{
    return std::array{&RunPasses<static_cast<int>(P) + 1>...};
}

} // namespace

void PortableKernel::Run(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits)
{
    static constexpr auto runs = RunsByPasses(std::make_index_sequence<MaxPasses>());
    runs[static_cast<std::size_t>(passes) - 1](cells, count, digits);
}
