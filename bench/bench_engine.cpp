#include "engine/PiEngine.h"
#include "engine/RemainderArray.h"
#include "engine/SpigotKernels.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <latch>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t MillionDigits = 1'048'576;
constexpr double MillionDigitCells =
    (MillionDigits + 1.0) * RemainderArray::CountFor(MillionDigits);

// The time a thread spent on the processor. Other programs' load on a shared machine does not
// inflate it, where it inflates the wall clock; on an idle machine the two agree.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Rate
{
    double CpuNsPerCell = 0;
    double WallNsPerCell = 0;
};

// One worker's remainder array for n decimals, laid out as the engine lays it out and starting
// as a run starts. Measurements carry on from the passes before them, as a run does.
class WorkerArray
{
public:
    explicit WorkerArray(std::int32_t n) : m_remainders(RemainderArray::CountFor(n)) {}

    // Runs whole groups until at least `passes` passes are done; returns the cell updates.
    double Run(SpigotKernel kernel, std::int64_t passes)
    {
        std::array<std::uint8_t, SpigotKernels::MaxGroupPasses> digits{};
        std::int64_t done = 0;
        while (done < passes) {
            done +=
                SpigotKernels::RunGroup(kernel, m_remainders.cells(), count(),
                                        std::numeric_limits<std::int64_t>::max(), digits.data());
            benchmark::DoNotOptimize(digits.data());
            benchmark::ClobberMemory();
        }
        return static_cast<double>(done) * count();
    }

    std::int32_t count() const { return m_remainders.count(); }

private:
    RemainderArray m_remainders;
};

// Every worker runs `passes` passes on a thread of its own, all starting together; the rate is
// the mean of the workers' own rates.
Rate RunAtOnce(std::vector<WorkerArray> &workers, SpigotKernel kernel, std::int64_t passes)
{
    std::vector<Rate> rates(workers.size());
    std::latch start(static_cast<std::ptrdiff_t>(workers.size()));
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers.size(); ++w)
        threads.emplace_back([&, w] {
            start.arrive_and_wait();
            const double cpu = ThreadSeconds();
            const double wall = WallSeconds();
            const double cells = workers[w].Run(kernel, passes);
            rates[w] = {(ThreadSeconds() - cpu) * 1e9 / cells,
                        (WallSeconds() - wall) * 1e9 / cells};
        });
    for (auto &t : threads)
        t.join();
    Rate mean;
    for (const Rate &r : rates) {
        mean.CpuNsPerCell += r.CpuNsPerCell / static_cast<double>(rates.size());
        mean.WallNsPerCell += r.WallNsPerCell / static_cast<double>(rates.size());
    }
    return mean;
}

// Passes that take each worker about `seconds`, judged from one group's worth of warm-up.
std::int64_t PassesFor(std::vector<WorkerArray> &workers, SpigotKernel kernel, double seconds)
{
    const Rate warm = RunAtOnce(workers, kernel, 1);
    const double perPass = warm.CpuNsPerCell * 1e-9 * workers.front().count();
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds / perPass));
}

// The engine's work as it is in a run, group by group, for each worker: ns per cell update, the
// straightforward sweep's ns per cell measured alongside with the same n and workers, the
// speed-up over it, and the time 1,048,576 decimals would take at this rate.
void BM_Passes(benchmark::State &state, SpigotKernel kernel, std::int32_t n, int workerCount)
{
    std::vector<WorkerArray> workers(static_cast<std::size_t>(workerCount), WorkerArray(n));
    const Rate reference = RunAtOnce(workers, SpigotKernel::Reference,
                                     PassesFor(workers, SpigotKernel::Reference, 0.2));
    const std::int64_t passes = PassesFor(workers, kernel, 0.2);

    Rate sum;
    for (auto _ : state) {
        const Rate rate = RunAtOnce(workers, kernel, passes);
        state.SetIterationTime(rate.CpuNsPerCell * 1e-9 * static_cast<double>(passes) *
                               workers.front().count());
        sum.CpuNsPerCell += rate.CpuNsPerCell;
        sum.WallNsPerCell += rate.WallNsPerCell;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double ns = sum.CpuNsPerCell / iterations;
    state.counters["ns_per_cell"] = ns;
    state.counters["wall_ns_per_cell"] = sum.WallNsPerCell / iterations;
    state.counters["ref_ns_per_cell"] = reference.CpuNsPerCell;
    state.counters["speedup"] = reference.CpuNsPerCell / ns;
    state.counters["est_1M_s"] = ns * 1e-9 * MillionDigitCells;
}

// Whole runs through ComputePi, each worker with an engine of its own, all at once: the time a
// worker's run takes, as the program shows it, and the workers' own processor time per cell
// update, the figure that shows what the engine around the kernel costs on a shared machine.
void BM_ComputePi(benchmark::State &state, SpigotKernel kernel, std::int32_t n, int workerCount)
{
    std::vector<std::unique_ptr<PiEngine>> engines;
    for (int w = 0; w < workerCount; ++w)
        engines.push_back(std::make_unique<PiEngine>(kernel));
    std::vector<std::string> results(engines.size());
    double cpuSeconds = 0;
    for (auto _ : state) {
        std::vector<double> seconds(engines.size());
        std::vector<double> cpu(engines.size());
        std::latch start(workerCount);
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w < engines.size(); ++w)
            threads.emplace_back([&, w] {
                start.arrive_and_wait();
                const double wall = WallSeconds();
                const double processor = ThreadSeconds();
                engines[w]->ComputePi(n, results[w]);
                cpu[w] = ThreadSeconds() - processor;
                seconds[w] = WallSeconds() - wall;
            });
        for (auto &t : threads)
            t.join();
        benchmark::DoNotOptimize(results.data());
        state.SetIterationTime(*std::max_element(seconds.begin(), seconds.end()));
        for (const double c : cpu)
            cpuSeconds += c / static_cast<double>(cpu.size());
    }
    const double cellsPerRun = (n + 1.0) * RemainderArray::CountFor(n);
    state.counters["ns_per_cell"] =
        cpuSeconds * 1e9 / (cellsPerRun * static_cast<double>(state.iterations()));
}

// How long a stop request waits at 1,048,576 decimals: the workers are stopped a while into
// their runs. The wall time runs from the request to the last worker's return; the processor
// time is what the workers spent in between, the engine's own share where other programs
// compete for the cores.
void BM_StopDelay(benchmark::State &state, int workerCount)
{
    std::vector<std::unique_ptr<PiEngine>> engines;
    for (int w = 0; w < workerCount; ++w)
        engines.push_back(std::make_unique<PiEngine>());
    double longestWall = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        std::vector<std::string> results(engines.size());
        std::vector<double> cpuAtReturn(engines.size());
        std::vector<std::thread> threads;
        for (std::size_t w = 0; w < engines.size(); ++w) {
            engines[w]->StopFlag = false;
            threads.emplace_back([&, w] {
                engines[w]->ComputePi(MillionDigits, results[w]);
                cpuAtReturn[w] = ThreadSeconds();
            });
        }
        std::this_thread::sleep_for(300ms);
        std::vector<double> cpuAtRequest;
        for (auto &t : threads) {
            clockid_t clock{};
            pthread_getcpuclockid(t.native_handle(), &clock);
            timespec ts{};
            clock_gettime(clock, &ts);
            cpuAtRequest.push_back(static_cast<double>(ts.tv_sec) +
                                   static_cast<double>(ts.tv_nsec) * 1e-9);
        }
        const double requested = WallSeconds();
        for (auto &engine : engines)
            engine->StopFlag = true;
        for (auto &t : threads)
            t.join();
        const double delay = WallSeconds() - requested;
        for (std::size_t w = 0; w < engines.size(); ++w)
            longestCpu = std::max(longestCpu, cpuAtReturn[w] - cpuAtRequest[w]);
        longestWall = std::max(longestWall, delay);
        state.SetIterationTime(delay);
    }
    state.counters["longest_ms"] = longestWall * 1e3;
    state.counters["longest_cpu_ms"] = longestCpu * 1e3;
}

// One table of every kernel this processor runs against the straightforward sweep, one worker at
// n = 32,768: each repetition measures the reference and then every kernel for about 0.05 s each.
// Other programs on a shared machine only ever add time, and they slow vector code more than the
// sweep's chain of divisions, so the table gives the fastest repetition of each kernel and the
// ratio of the fastest ones, the closest to what the processor itself does, and beside them the
// medians of the repetitions.
void PrintKernelTable()
{
    constexpr std::int32_t n = 32768;
    constexpr int repetitions = 21;
    const std::vector<SpigotKernel> kernels = SpigotKernels::Runnable();
    std::vector<WorkerArray> workers(1, WorkerArray(n));
    std::vector<std::int64_t> passes;
    for (const SpigotKernel kernel : kernels)
        passes.push_back(PassesFor(workers, kernel, 0.05));

    std::vector<std::vector<double>> ns(kernels.size());
    std::vector<std::vector<double>> ratios(kernels.size());
    for (int r = 0; r < repetitions; ++r) {
        std::vector<double> rates;
        for (std::size_t k = 0; k < kernels.size(); ++k)
            rates.push_back(RunAtOnce(workers, kernels[k], passes[k]).CpuNsPerCell);
        for (std::size_t k = 0; k < kernels.size(); ++k) {
            ns[k].push_back(rates[k]);
            ratios[k].push_back(rates.front() / rates[k]);
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const auto fastest = [](const std::vector<double> &v) {
        return *std::min_element(v.begin(), v.end());
    };
    std::printf("Kernels against the straightforward sweep, n = %d, one worker, processor time,\n"
                "%d repetitions:\n%-10s %12s %12s %14s %14s\n",
                n, repetitions, "kernel", "ns/cell", "x reference", "median ns", "median x ref");
    for (std::size_t k = 0; k < kernels.size(); ++k)
        std::printf("%-10s %12.4f %12.2f %14.4f %14.2f\n", SpigotKernels::Name(kernels[k]),
                    fastest(ns[k]), fastest(ns.front()) / fastest(ns[k]), median(ns[k]),
                    median(ratios[k]));
    std::printf("\n");
    std::fflush(stdout);
}

std::string Name(const char *what, SpigotKernel kernel, std::int32_t n, int workers)
{
    return std::string(what) + "/" + SpigotKernels::Name(kernel) + "/n:" + std::to_string(n) +
           "/workers:" + std::to_string(workers);
}

} // namespace

int main(int argc, char **argv)
{
    const SpigotKernel best = SpigotKernels::Best();
    for (const std::int32_t n : {8192, 32768, 131072})
        for (const int workers : {1, 2})
            for (const SpigotKernel kernel : SpigotKernels::Runnable())
                benchmark::RegisterBenchmark(Name("Passes", kernel, n, workers).c_str(), BM_Passes,
                                             kernel, n, workers)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3)
                    ->Repetitions(3)
                    ->ReportAggregatesOnly(true);

    // The program's own figure: a worker's run of 32,768 decimals against the straightforward
    // sweep's, which takes many seconds and is run once.
    for (const int workers : {1, 2})
        for (const SpigotKernel kernel : {SpigotKernel::Reference, best})
            benchmark::RegisterBenchmark(Name("ComputePi", kernel, 32768, workers).c_str(),
                                         BM_ComputePi, kernel, 32768, workers)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(kernel == SpigotKernel::Reference ? 1 : 5);

    for (const int workers : {1, 2})
        benchmark::RegisterBenchmark(Name("StopDelay", best, MillionDigits, workers).c_str(),
                                     BM_StopDelay, workers)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PrintKernelTable();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
