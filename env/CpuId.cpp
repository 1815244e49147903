/*
 * Asks the processor through CPUID for its brand string, its time-stamp counter flag and its cores
 * per package. Each query first checks that the function it needs is supported, and falls back to
 * nullopt, false or 1 where it is not. No state is kept, so the queries may come in any order.
 */
#include "env/CpuId.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <cpuid.h>

namespace {

constexpr unsigned int ExtendedBase = 0x80000000;

unsigned int HighestExtendedFunction()
{
    // Gives 0 where the processor has no extended functions, so the callers' comparisons then
    // fail.
    return __get_cpuid_max(ExtendedBase, nullptr);
}

quint8 ClampedCount(unsigned int count)
{
    // Saturates instead of wrapping: a count of 256 becomes 255, where a bare cast would give 0.
    return static_cast<quint8>(std::min<unsigned int>(count, std::numeric_limits<quint8>::max()));
}

} // namespace

std::optional<QString> CpuIdBrandString()
{
    constexpr unsigned int firstBrandFunction = 0x80000002;
    constexpr unsigned int lastBrandFunction = 0x80000004;
    if (HighestExtendedFunction() < lastBrandFunction)
        return std::nullopt;
    char brand[48] = {};
    for (unsigned int function = firstBrandFunction; function <= lastBrandFunction; ++function) {
        unsigned int regs[4] = {};
        __cpuid(function, regs[0], regs[1], regs[2], regs[3]);
        // Each function yields 16 bytes, so 80000003H lands at offset 16.
        std::memcpy(brand + 16 * (function - firstBrandFunction), regs, sizeof regs);
    }
    // All 48 bytes may be text without a NUL, hence the bounded length.
    const auto length = static_cast<qsizetype>(strnlen(brand, sizeof brand));
    if (length == 0)
        return std::nullopt;
    return QString::fromLatin1(brand, length);
}

bool CpuIdHasTsc()
{
    constexpr unsigned int tscFlag = 1U << 4; // function 1, EDX
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & tscFlag) != 0;
}

quint8 CpuIdPackageCores()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0)
        return 1;
    const unsigned int highestStandardFunction = eax;
    char vendor[12] = {};
    // The vendor's twelve letters come in the order EBX, EDX, ECX, with no NUL after them.
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    const auto isVendor = [&vendor](const char *name) {
        return std::memcmp(vendor, name, sizeof vendor) == 0;
    };

    if (isVendor("GenuineIntel") && highestStandardFunction >= 4) {
        __cpuid_count(4, 0, eax, ebx, ecx, edx);
        return ClampedCount(((eax >> 26) & 0x3f) + 1);
    }
    constexpr unsigned int amdSizeFunction = 0x80000008;
    if (isVendor("AuthenticAMD") && HighestExtendedFunction() >= amdSizeFunction) {
        __cpuid(amdSizeFunction, eax, ebx, ecx, edx);
        return ClampedCount((ecx & 0xff) + 1);
    }
    return 1;
}
