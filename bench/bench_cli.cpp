#include "engine/PiEngine.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// nolvak-cli against the engine it runs: one worker's 32,768 decimals through the program (its own
// timed span, read from its JSON) and through PiEngine directly with the same kernel, and
// --workers all against that many single workers. The repetitions interleave the three, so that
// a neighbour's load on a shared machine falls on all of them alike; the table gives the fastest
// repetition, the closest to the processor's own figure, and the median beside it.

namespace {

constexpr std::int32_t Digits = 32768;
constexpr int Repetitions = 9;

double EngineSeconds()
{
    PiEngine engine;
    std::string digits;
    const auto begin = std::chrono::steady_clock::now();
    engine.ComputePi(Digits, digits);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
    benchmark::DoNotOptimize(digits.data());
    return elapsed.count();
}

struct CliRun
{
    int workers = 0;
    double meanSeconds = 0;
    QString kernel;
};

CliRun RunCli(const QString &workers)
{
    QProcess process;
    process.start(QStringLiteral(NOLVAK_CLI_EXECUTABLE),
                  {QStringLiteral("-d"), QString::number(Digits), QStringLiteral("-w"), workers,
                   QStringLiteral("--json"), QStringLiteral("--no-history")});
    if (!process.waitForFinished(600'000) || process.exitCode() != 0)
        qFatal("nolvak-cli failed: %s", process.readAllStandardError().constData());
    const QJsonObject document = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    return {document[QStringLiteral("workers")].toInt(),
            document[QStringLiteral("summary")][QStringLiteral("mean_seconds")].toDouble(),
            document[QStringLiteral("kernel")].toString()};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Fastest(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::vector<double> engine, single, all;
    int allWorkers = 0;
    QString kernel;
    for (int r = 0; r < Repetitions; ++r) {
        engine.push_back(EngineSeconds());
        const CliRun one = RunCli(QStringLiteral("1"));
        single.push_back(one.meanSeconds);
        kernel = one.kernel;
        const CliRun every = RunCli(QStringLiteral("all"));
        all.push_back(every.meanSeconds);
        allWorkers = every.workers;
    }
    const SpigotKernel best = SpigotKernels::Best();
    std::printf("nolvak-cli against the engine, n = %d, kernel %s (engine) / %s (nolvak-cli), "
                "%d repetitions:\n",
                Digits, SpigotKernels::Name(best), qPrintable(kernel), Repetitions);
    std::printf("%-34s %12s %12s\n", "", "fastest", "median");
    std::printf("%-34s %11.4fs %11.4fs\n", "engine, one worker", Fastest(engine), Median(engine));
    std::printf("%-34s %11.4fs %11.4fs\n", "nolvak-cli -w 1", Fastest(single), Median(single));
    std::printf("%-34s %11.2f%% %11.2f%%   (within 3 %%)\n", "  its time over the engine's",
                100 * (Fastest(single) / Fastest(engine) - 1),
                100 * (Median(single) / Median(engine) - 1));
    std::printf("%-34s %11.4fs %11.4fs\n",
                qPrintable(QStringLiteral("nolvak-cli -w all (%1), mean").arg(allWorkers)),
                Fastest(all), Median(all));
    // Work per second: workers' runs a second, against as many single workers one after another.
    std::printf("%-34s %11.2f%% %11.2f%%   (at least 95 %%)\n",
                "  its work per second over singles'", 100 * Fastest(single) / Fastest(all),
                100 * Median(single) / Median(all));
}
