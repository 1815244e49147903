#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

// nolvak-cli --scaling on this machine: the efficiency of two workers against one (1 where the
// second core costs the first nothing), from the program's own JSON, for realistic digit counts.
// A machine that runs nothing beside it should give 0.9 or more; the one-minute load before each
// repetition is reported beside it, since a neighbour's load lowers the figure, and a count whose
// runs were disturbed throughout has no figure (efficiency 0, settled 0).

namespace {

double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().split(' ').value(0).toDouble();
}

QJsonArray ScalingCounts(std::int64_t digits)
{
    QProcess process;
    process.start(QStringLiteral(NOLVAK_CLI_EXECUTABLE),
                  {QStringLiteral("--scaling"), QStringLiteral("-d"), QString::number(digits),
                   QStringLiteral("--json"), QStringLiteral("--no-history")});
    if (!process.waitForFinished(1'800'000) || process.exitCode() != 0)
        qFatal("nolvak-cli failed: %s", process.readAllStandardError().constData());
    return QJsonDocument::fromJson(process.readAllStandardOutput())[QStringLiteral("scaling")]
        .toArray();
}

void TwoWorkerEfficiency(benchmark::State &state)
{
    QJsonArray counts;
    double load = 0;
    for (auto _ : state) {
        load = LoadAverage();
        counts = ScalingCounts(state.range(0));
        benchmark::DoNotOptimize(counts);
    }
    if (counts.size() < 2) {
        state.SkipWithError("this machine has fewer than two usable physical cores");
        return;
    }
    const QJsonValue two = counts[1];
    state.counters["efficiency"] = two[QStringLiteral("efficiency")].toDouble();
    state.counters["speed_up"] = two[QStringLiteral("speed_up")].toDouble();
    state.counters["settled"] = two[QStringLiteral("settled")].toBool() ? 1 : 0;
    state.counters["disturbed_runs"] = two[QStringLiteral("disturbed_runs")].toInt();
    state.counters["one_worker_s"] = counts[0][QStringLiteral("mean_seconds")].toDouble();
    state.counters["load_before"] = load;
}

} // namespace

BENCHMARK(TwoWorkerEfficiency)
    ->Arg(16384)
    ->Arg(32768)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
