#include "PiEngine.h"

#include <stdexcept>
#include <vector>

void PiEngine::ComputePi(std::int32_t n, std::string &result)
{
    if (n < 1 || n > MaxDigits)
        throw std::out_of_range("digit count outside the range the spigot computes exactly");

    const std::int32_t count = 10 * n / 3;
    std::vector<std::uint32_t> cells(static_cast<std::size_t>(count) + 1, 2);
    cells[0] = 0; // never read
    std::uint32_t predigit = 0;
    std::uint32_t heldNines = 0;
    InitDigits(count);

    for (std::uint32_t p = 0; p <= static_cast<std::uint32_t>(n); ++p) {
        if (StopFlag.load(std::memory_order_relaxed))
            return;
        const std::uint32_t q = SpigotStep(cells.data(), count);
        const std::uint32_t d = q / 10;
        if (count >= 1)
            cells[1] = q % 10;
        if (d == 9) {
            ++heldNines;
        } else if (d == 10) {
            AppendDigit(static_cast<std::uint8_t>(predigit + 1));
            for (; heldNines > 0; --heldNines)
                AppendDigit(0);
            predigit = 0;
        } else {
            if (p > 1)
                AppendDigit(static_cast<std::uint8_t>(predigit));
            for (; heldNines > 0; --heldNines)
                AppendDigit(9);
            predigit = d;
        }
    }
    AppendDigit(static_cast<std::uint8_t>(predigit));
    for (; heldNines > 0; --heldNines)
        AppendDigit(9);
    result = DigitBuffer;
}

std::uint32_t PiEngine::SpigotStep(std::uint32_t *cells, std::int32_t count)
{
    std::uint32_t carry = 0;
    for (std::uint32_t i = static_cast<std::uint32_t>(count); i >= 1; --i) {
        const std::uint32_t x = 10 * cells[i] + carry * i;
        const std::uint32_t divisor = 2 * i - 1;
        cells[i] = x % divisor;
        carry = x / divisor;
    }
    return carry;
}

void PiEngine::InitDigits(std::int32_t count)
{
    DigitBuffer.resize(static_cast<std::size_t>(count) + 2);
    DigitBuffer[0] = '3';
    DigitBuffer[1] = '.';
    DigitPos = 3;
}

void PiEngine::AppendDigit(std::uint8_t d)
{
    DigitBuffer[static_cast<std::size_t>(DigitPos) - 1] = static_cast<char>('0' + d);
    ++DigitPos;
}
