#include "engine/SpigotKernels.h"

#include "engine/PortableKernel.h"
#include "engine/ReferenceKernel.h"
#include "engine/SystolicKernel.h"

#include <algorithm>
#include <iterator>

namespace {

// One kernel: how many passes a group may hold, whether this processor runs it, and its entry
// point, which runs a group of passes (a multiple of Lanes, at most MaxPasses) over
// cells[1..count] and writes their decimals.
struct Entry
{
    SpigotKernel Kernel;
    const char *Name;
    int Lanes;
    int MaxPasses;
    // Cell updates one group may take: about 35 ms of the kernel's work on the machines we
    // measure, so that a stop request waits no longer even at the largest offered count.
    std::int64_t GroupCells;
    bool (*Supported)();
    void (*Run)(std::uint32_t *cells, std::int32_t count, int passes, std::uint8_t *digits);
};

constexpr bool Always()
{
    return true;
}

#if defined(__x86_64__) || defined(__i386__)
// The run-time checks also ask whether the operating system saves the vector registers.
bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool HasAvx512()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}
#endif

// Slowest first; the portable kernel takes the passes left over from the vector kernels' groups.
constexpr Entry Kernels[] = {
    {SpigotKernel::Reference, "reference", 1, ReferenceKernel::MaxPasses, 0, Always,
     ReferenceKernel::Run},
    {SpigotKernel::Portable, "portable", 1, PortableKernel::MaxPasses, 18'000'000, Always,
     PortableKernel::Run},
#if defined(__x86_64__) || defined(__i386__)
    {SpigotKernel::Avx2, "avx2", SystolicKernel<Avx2>::Lanes, SystolicKernel<Avx2>::MaxPasses,
     140'000'000, HasAvx2, SystolicKernel<Avx2>::Run},
    {SpigotKernel::Avx512, "avx512", SystolicKernel<Avx512>::Lanes,
     SystolicKernel<Avx512>::MaxPasses, 320'000'000, HasAvx512, SystolicKernel<Avx512>::Run},
#endif
#if defined(__aarch64__)
    // Not measured on an ARM machine: a vector's step is five floating-point instructions and four
    // loads, two cells; on a core with two 128-bit pipes that decodes four instructions a cycle,
    // such as a Cortex-A76 at 2.4 GHz, that is about 1.6 to 1.9 · 10^9 cell updates a second.
    {SpigotKernel::Neon, "neon", SystolicKernel<Neon>::Lanes, SystolicKernel<Neon>::MaxPasses,
     50'000'000, Always, SystolicKernel<Neon>::Run},
#endif
};

constexpr bool FitsBuffers(const Entry &entry)
{
    return entry.MaxPasses <= SpigotKernels::MaxGroupPasses &&
           entry.MaxPasses + entry.Lanes <= SpigotKernels::PadBelow &&
           entry.MaxPasses + entry.Lanes <= SpigotKernels::PadAbove;
}
static_assert(std::all_of(std::begin(Kernels), std::end(Kernels), FitsBuffers));

const Entry *Find(SpigotKernel kernel)
{
    const auto found = std::find_if(std::begin(Kernels), std::end(Kernels),
                                    [kernel](const Entry &e) { return e.Kernel == kernel; });
    return found == std::end(Kernels) ? nullptr : found;
}

// Runs the most passes, in whole multiples of the entry's lanes, that a group of at most its
// GroupCells cell updates, its MaxPasses passes and passesLeft passes holds; returns how many,
// 0 when not even one multiple of the lanes fits.
int RunPasses(const Entry &entry, std::uint32_t *cells, std::int32_t count, std::int64_t passesLeft,
              std::uint8_t *digits)
{
    const std::int64_t byTime = std::max<std::int64_t>(entry.Lanes, entry.GroupCells / count);
    const std::int64_t most = std::min({byTime, std::int64_t{entry.MaxPasses}, passesLeft});
    const int passes = static_cast<int>(most / entry.Lanes * entry.Lanes);
    if (passes > 0)
        entry.Run(cells, count, passes, digits);
    return passes;
}

} // namespace

SpigotKernel SpigotKernels::Best()
{
    return Runnable().back();
}

bool SpigotKernels::Supported(SpigotKernel kernel)
{
    const Entry *entry = Find(kernel);
    return entry && entry->Supported();
}

const char *SpigotKernels::Name(SpigotKernel kernel)
{
    const Entry *entry = Find(kernel);
    return entry ? entry->Name : "";
}

std::vector<SpigotKernel> SpigotKernels::Runnable()
{
    std::vector<SpigotKernel> kernels;
    for (const Entry &entry : Kernels)
        if (entry.Supported())
            kernels.push_back(entry.Kernel);
    return kernels;
}

int SpigotKernels::RunGroup(SpigotKernel kernel, std::uint32_t *cells, std::int32_t count,
                            std::int64_t passesLeft, std::uint8_t *digits)
{
    if (const int passes = RunPasses(*Find(kernel), cells, count, passesLeft, digits))
        return passes;
    return RunPasses(*Find(SpigotKernel::Portable), cells, count, passesLeft, digits);
}
