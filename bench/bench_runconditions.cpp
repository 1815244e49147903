#include "engine/PiEngine.h"
#include "env/RunConditionsRecorder.h"
#include "runs/ThreadCpuShare.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t Digits = 32768;

double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One worker's run of Digits decimals on a thread of its own, as the worker slot runs it; with
// `measured`, inside the per-thread clocks, while this thread, standing in for the UI thread,
// samples the run's conditions twice a second. The manual time is the worker's processor time,
// which other programs' load on a shared machine does not inflate.
void BM_Run(benchmark::State &state)
{
    const bool measured = state.range(0) != 0;
    RunConditionsRecorder recorder;
    for (auto _ : state) {
        std::atomic<pid_t> tid{0};
        std::atomic<bool> done{false};
        double seconds = 0;
        if (measured)
            recorder.begin();
        std::thread worker([&] {
            tid = gettid();
            PiEngine engine;
            std::string digits;
            const double start = ThreadSeconds();
            if (measured) {
                const ThreadCpuMeter meter;
                engine.ComputePi(Digits, digits);
                benchmark::DoNotOptimize(meter.finish());
            } else {
                engine.ComputePi(Digits, digits);
            }
            seconds = ThreadSeconds() - start;
            benchmark::DoNotOptimize(digits.data());
            done = true;
        });
        // The UI thread's timer: a first sample as the worker begins, then every half second.
        while (measured && !done) {
            if (tid != 0)
                recorder.sample({tid.load()});
            for (int slice = 0; slice < 50 && !done; ++slice)
                std::this_thread::sleep_for(10ms);
        }
        worker.join();
        if (measured)
            benchmark::DoNotOptimize(recorder.finish());
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_Run)
    ->ArgName("measured")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What one sample costs the UI thread on this machine, with one worker to look up.
void BM_SamplePass(benchmark::State &state)
{
    RunConditionsRecorder recorder;
    recorder.begin();
    const std::vector<pid_t> workers{gettid()};
    for (auto _ : state)
        recorder.sample(workers);
    benchmark::DoNotOptimize(recorder.finish());
}
BENCHMARK(BM_SamplePass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the per-thread clocks add to a worker's run: one start and one finish.
void BM_ThreadCpuMeter(benchmark::State &state)
{
    for (auto _ : state) {
        const ThreadCpuMeter meter;
        benchmark::DoNotOptimize(meter.finish());
    }
}
BENCHMARK(BM_ThreadCpuMeter)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
