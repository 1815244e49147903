#include "SpigotKernels.h"

#include "PiEngine.h"
#include "PortableKernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include "Avx2Kernel.h"
#include "Avx512Kernel.h"
#define NOLVAK_X86_KERNELS 1
#endif
#if defined(__aarch64__)
#include "NeonKernel.h"
#define NOLVAK_ARM_KERNELS 1
#endif

#include <algorithm>

namespace {

// Cell updates one group may take: about 35 ms of the kernel's work on the machines we measure,
// so that a stop request waits no longer even at the largest offered count.
constexpr std::int64_t PortableGroupCells = 18'000'000;
#ifdef NOLVAK_X86_KERNELS
constexpr std::int64_t Avx2GroupCells = 100'000'000;
constexpr std::int64_t Avx512GroupCells = 320'000'000;
#endif
#ifdef NOLVAK_ARM_KERNELS
// Not measured on an ARM machine: the inner step's instructions on a core with two 128-bit FMA
// pipes, such as a Cortex-A76 at 2.4 GHz, come to about 1.4 · 10^9 cell updates a second.
constexpr std::int64_t NeonGroupCells = 50'000'000;
#endif

// The most passes, in whole multiples of lanes, that a group of at most groupCells cell
// updates, maxPasses passes and passesLeft passes holds; at least one multiple of lanes.
int GroupPasses(std::int64_t groupCells, int lanes, int maxPasses, std::int32_t count,
                std::int64_t passesLeft)
{
    const std::int64_t byTime = std::max<std::int64_t>(lanes, groupCells / count);
    const std::int64_t passes = std::min({byTime, std::int64_t{maxPasses}, passesLeft});
    return static_cast<int>(passes / lanes * lanes);
}

int RunPortable(std::uint32_t *cells, std::int32_t count, std::int64_t passesLeft,
                std::uint8_t *digits)
{
    const int passes =
        GroupPasses(PortableGroupCells, 1, PortableKernel::MaxPasses, count, passesLeft);
    PortableKernel::Run(cells, count, passes, digits);
    return passes;
}

} // namespace

static_assert(PortableKernel::MaxPasses <= SpigotKernels::MaxGroupPasses);
#ifdef NOLVAK_X86_KERNELS
static_assert(Avx512Kernel::MaxPasses <= SpigotKernels::MaxGroupPasses);
static_assert(Avx512Kernel::MaxPasses + Avx512Kernel::Lanes <= SpigotKernels::PadBelow);
static_assert(Avx512Kernel::MaxPasses + Avx512Kernel::Lanes <= SpigotKernels::PadAbove);
static_assert(Avx2Kernel::MaxPasses + Avx2Kernel::Lanes <= SpigotKernels::PadBelow);
static_assert(Avx2Kernel::MaxPasses + Avx2Kernel::Lanes <= SpigotKernels::PadAbove);
#endif
#ifdef NOLVAK_ARM_KERNELS
static_assert(NeonKernel::MaxPasses <= SpigotKernels::MaxGroupPasses);
static_assert(NeonKernel::MaxPasses + NeonKernel::Lanes <= SpigotKernels::PadBelow);
static_assert(NeonKernel::MaxPasses + NeonKernel::Lanes <= SpigotKernels::PadAbove);
#endif

SpigotKernel SpigotKernels::Best()
{
    for (const SpigotKernel kernel : {SpigotKernel::Neon, SpigotKernel::Avx512, SpigotKernel::Avx2})
        if (Supported(kernel))
            return kernel;
    return SpigotKernel::Portable;
}

bool SpigotKernels::Supported(SpigotKernel kernel)
{
    switch (kernel) {
    case SpigotKernel::Reference:
    case SpigotKernel::Portable:
        return true;
#ifdef NOLVAK_X86_KERNELS
    case SpigotKernel::Avx2:
        return Avx2Kernel::Supported();
    case SpigotKernel::Avx512:
        return Avx512Kernel::Supported();
#else
    case SpigotKernel::Avx2:
    case SpigotKernel::Avx512:
        return false;
#endif
    case SpigotKernel::Neon:
#ifdef NOLVAK_ARM_KERNELS
        return true;
#else
        return false;
#endif
    }
    return false;
}

const char *SpigotKernels::Name(SpigotKernel kernel)
{
    switch (kernel) {
    case SpigotKernel::Reference:
        return "reference";
    case SpigotKernel::Portable:
        return "portable";
    case SpigotKernel::Avx2:
        return "avx2";
    case SpigotKernel::Avx512:
        return "avx512";
    case SpigotKernel::Neon:
        return "neon";
    }
    return "";
}

int SpigotKernels::RunGroup(SpigotKernel kernel, std::uint32_t *cells, std::int32_t count,
                            std::int64_t passesLeft, std::uint8_t *digits)
{
    switch (kernel) {
    case SpigotKernel::Reference: {
        const std::uint32_t q = PiEngine::SpigotStep(cells, count);
        cells[1] = q % 10;
        digits[0] = static_cast<std::uint8_t>(q / 10);
        return 1;
    }
    case SpigotKernel::Portable:
        return RunPortable(cells, count, passesLeft, digits);
#ifdef NOLVAK_X86_KERNELS
    case SpigotKernel::Avx2:
        if (const int passes = GroupPasses(Avx2GroupCells, Avx2Kernel::Lanes, Avx2Kernel::MaxPasses,
                                           count, passesLeft)) {
            Avx2Kernel::Run(cells, count, passes, digits);
            return passes;
        }
        return RunPortable(cells, count, passesLeft, digits);
    case SpigotKernel::Avx512:
        if (const int passes = GroupPasses(Avx512GroupCells, Avx512Kernel::Lanes,
                                           Avx512Kernel::MaxPasses, count, passesLeft)) {
            Avx512Kernel::Run(cells, count, passes, digits);
            return passes;
        }
        return RunPortable(cells, count, passesLeft, digits);
#else
    case SpigotKernel::Avx2:
    case SpigotKernel::Avx512:
        break;
#endif
#ifdef NOLVAK_ARM_KERNELS
    case SpigotKernel::Neon:
        if (const int passes = GroupPasses(NeonGroupCells, NeonKernel::Lanes, NeonKernel::MaxPasses,
                                           count, passesLeft)) {
            NeonKernel::Run(cells, count, passes, digits);
            return passes;
        }
        return RunPortable(cells, count, passesLeft, digits);
#else
    case SpigotKernel::Neon:
        break;
#endif
    }
    return RunPortable(cells, count, passesLeft, digits);
}
