/*
 * Turns the spigot's decimals into text. ComputePi runs groups of passes over one remainder array
 * and holds back the latest digit and the 9s after it until a later decimal settles them or the
 * passes end. InitDigits has to run before AppendDigit, since it sizes the buffer and sets the
 * write position.
 */
#include "engine/PiEngine.h"

#include "engine/RemainderArray.h"

#include <array>
#include <stdexcept>

PiEngine::PiEngine(SpigotKernel kernel) : m_kernel(kernel)
{
    if (!SpigotKernels::Supported(kernel))
        throw std::invalid_argument("kernel not supported by this processor");
}

void PiEngine::ComputePi(std::int32_t n, std::string &result)
{
    if (n < 1 || n > MaxDigits)
        throw std::out_of_range("digit count outside the range the spigot computes exactly");

    PassesDone.store(0, std::memory_order_relaxed);
    const std::int32_t count = RemainderArray::CountFor(n);
    RemainderArray remainders(count);
    std::uint32_t *const cells = remainders.cells();
    std::uint32_t predigit = 0;
    std::uint32_t heldNines = 0;
    InitDigits(count);

    std::array<std::uint8_t, SpigotKernels::MaxGroupPasses> digits{};
    for (std::int64_t p = 0; p <= n;) {
        if (StopFlag.load(std::memory_order_relaxed))
            return;
        const int passes =
            SpigotKernels::RunGroup(m_kernel, cells, count, n + 1 - p, digits.data());
        for (int g = 0; g < passes; ++g, ++p) {
            const std::uint32_t d = digits[g];
            if (d == 9) {
                // A later 10 would turn this 9 into 0, so it is only counted for now.
                ++heldNines;
            } else if (d == 10) {
                // With 4 and two 9s held, a 10 appends 5, 0, 0 and leaves 0 held.
                AppendDigit(static_cast<std::uint8_t>(predigit + 1));
                for (; heldNines > 0; --heldNines)
                    AppendDigit(0);
                predigit = 0;
            } else {
                // The first two passes push out the starting 0 and the 3 that InitDigits has
                // already written.
                if (p > 1)
                    AppendDigit(static_cast<std::uint8_t>(predigit));
                for (; heldNines > 0; --heldNines)
                    AppendDigit(9);
                predigit = d;
            }
        }
        PassesDone.store(p, std::memory_order_relaxed);
    }
    AppendDigit(static_cast<std::uint8_t>(predigit));
    for (; heldNines > 0; --heldNines)
        AppendDigit(9);
    result.assign(DigitBuffer.data(), DigitBuffer.size());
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
    // Positions count from 1, so position 3 is index 2.
    DigitBuffer[static_cast<std::size_t>(DigitPos) - 1] = static_cast<char>('0' + d);
    ++DigitPos;
}
