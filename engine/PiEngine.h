#pragma once

#include "engine/CacheLineAllocator.h"
#include "engine/SpigotKernels.h"

#include <atomic>
#include <cstdint>
#include <string>

// Computes the decimals of pi with the Rabinowitz–Wagon spigot.
//
// Every worker slot owns one instance; instances share no state. Only StopFlag may be touched by
// another thread while ComputePi runs. Each instance, its digit buffer and its remainder array
// sit on cache lines of their own, so instances running on different cores never write to a
// common line.
class alignas(CacheLineAllocator<char>::LineSize) PiEngine
{
public:
    // Largest n for which 10·n fits a signed 32-bit integer and 40·count stays below 2^32, so that
    // every intermediate value of the sweep is exact in unsigned 32-bit arithmetic.
    static constexpr std::int32_t MaxDigits = 32'212'254;

    // Computes with the fastest kernel the processor offers.
    PiEngine() = default;
    // Computes with the given kernel, which must be supported; tests and benchmarks compare them.
    explicit PiEngine(SpigotKernel kernel);

    // Computes pi to n decimals. On completion result receives the whole digit buffer: "3." and the
    // n decimals, followed by characters that belong to no decimal. StopFlag is read before each
    // group of passes starts; a run that sees it returns at once and leaves result as it was.
    // Throws std::out_of_range for n outside 1..MaxDigits; std::bad_alloc passes through.
    void ComputePi(std::int32_t n, std::string &result);

    // A stop request, from any thread at any time. It stays in force until the owner clears it
    // before the next run, so a stop that lands while a run is still being set up is not lost.
    std::atomic<bool> StopFlag{false};

    // Passes of the current or last run done so far, out of n + 1: ComputePi sets it to 0 when it
    // begins and publishes it after each group of passes, so that another thread can show how far
    // the run has come. It orders no other data. The owner may clear it before a run, as it clears
    // StopFlag, so that nobody reads the last run's count while the next one is being set up.
    std::atomic<std::int64_t> PassesDone{0};

private:
    using Text = std::basic_string<char, std::char_traits<char>, CacheLineAllocator<char>>;

    void InitDigits(std::int32_t count);
    void AppendDigit(std::uint8_t d);

    const SpigotKernel m_kernel = SpigotKernels::Best();
    Text DigitBuffer;          // "3." then the decimals; positions count from 1
    std::int32_t DigitPos = 0; // where the next decimal goes
};
