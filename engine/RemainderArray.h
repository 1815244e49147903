#pragma once

#include "engine/CacheLineAllocator.h"
#include "engine/SpigotKernels.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The spigot's remainder array: cells 1 to count, each starting at 2, inside the zeroed padding
// that the kernels run their pipelines into (SpigotKernels::PadBelow and PadAbove). It starts on a
// cache line of its own, so that engines on different cores never share one.
class RemainderArray
{
public:
    // The cells n decimals need.
    static constexpr std::int32_t CountFor(std::int32_t n) { return 10 * n / 3; }

    explicit RemainderArray(std::int32_t count)
        : m_count(count), m_store(static_cast<std::size_t>(SpigotKernels::PadBelow) + count + 1 +
                                      SpigotKernels::PadAbove,
                                  0)
    {
        std::fill(cells() + 1, cells() + count + 1, 2);
    }

    std::int32_t count() const { return m_count; }
    // Cell i is cells()[i].
    std::uint32_t *cells() { return m_store.data() + SpigotKernels::PadBelow; }

    // Equal cells and padding.
    bool operator==(const RemainderArray &) const = default;

private:
    std::int32_t m_count = 0;
    std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>> m_store{};
};
