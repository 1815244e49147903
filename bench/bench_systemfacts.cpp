#include "env/SystemFacts.h"
#if defined(__x86_64__) || defined(__i386__)
#include "env/ClockMeasure.h"
#endif

#include <benchmark/benchmark.h>

namespace {

// Everything start-up spends on the banner's facts; the clock measurement should dominate and the
// whole stay within a few tens of milliseconds.
void BM_ReadSystemFacts(benchmark::State &state)
{
    for (auto _ : state) {
        SystemFacts facts = ReadSystemFacts();
        benchmark::DoNotOptimize(facts);
    }
}
BENCHMARK(BM_ReadSystemFacts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

#if defined(__x86_64__) || defined(__i386__)
// The quick clock measurement alone; its MHz counter's spread over the repetitions shows how
// steady the figure is from one start to the next.
void BM_MeasureTscClock(benchmark::State &state)
{
    quint32 mhz = 0;
    for (auto _ : state) {
        mhz = MeasureTscClockMhz();
        benchmark::DoNotOptimize(mhz);
    }
    state.counters["MHz"] = mhz;
}
BENCHMARK(BM_MeasureTscClock)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
#endif

} // namespace

BENCHMARK_MAIN();
