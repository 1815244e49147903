/*
 * Sweeps one pass from the top cell down, each quotient carrying into the cell below.
 */
#include "engine/ReferenceKernel.h"

std::uint32_t ReferenceKernel::SpigotStep(std::uint32_t *cells, std::int32_t count)
{
    std::uint32_t carry = 0;
    for (std::uint32_t i = static_cast<std::uint32_t>(count); i >= 1; --i) {
        const std::uint32_t x = 10 * cells[i] + carry * i;
        // At cell 1 this is 1, so all of x becomes the carry.
        const std::uint32_t divisor = 2 * i - 1;
        cells[i] = x % divisor;
        carry = x / divisor;
    }
    return carry;
}

void ReferenceKernel::Run(std::uint32_t *cells, std::int32_t count, int, std::uint8_t *digits)
{
    const std::uint32_t q = SpigotStep(cells, count);
    // A q of 31 leaves 1 here and reports 3.
    cells[1] = q % 10;
    digits[0] = static_cast<std::uint8_t>(q / 10);
}
