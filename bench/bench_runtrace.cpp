#include "cli/RunTrace.h"
#include "engine/PiEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// What one --trace row costs the event loop's thread, taken and written, with the workers' threads
// to read; the workers themselves do nothing for it. Set against BM_Run of 32K digits: rows come
// twice a second, so a row's share of the time is its cost over 500 ms.
void BM_TraceRow(benchmark::State &state)
{
    const int workers = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    RunTrace trace(workers);
    if (!dir.isValid() || !trace.open(dir.filePath(QStringLiteral("trace.csv"))).isEmpty()) {
        state.SkipWithError("no trace file");
        return;
    }
    // This thread stands in for each worker: its files are read as a worker's would be.
    const std::vector<TracedWorker> traced(static_cast<std::size_t>(workers),
                                           TracedWorker{gettid(), 0.5});
    trace.start([&traced] { return traced; },
                [&state](const QString &) { state.SkipWithError("trace not written"); });
    for (auto _ : state)
        trace.takeRow();
}
BENCHMARK(BM_TraceRow)
    ->ArgName("workers")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One worker's run, the work a trace row is set against.
void BM_Run(benchmark::State &state)
{
    const auto digitCount = static_cast<std::int32_t>(state.range(0));
    PiEngine engine;
    std::string digits;
    for (auto _ : state) {
        engine.ComputePi(digitCount, digits);
        benchmark::DoNotOptimize(digits.data());
    }
}
BENCHMARK(BM_Run)
    ->ArgName("digits")
    ->Arg(32768)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // The trace's timer starts on a thread of Qt's.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
