/*
 * Times how a shown memo takes in and paints a long digit text, on Qt's offscreen platform. Each
 * pass starts from an empty memo, cleared again while the clock is paused, and the repetitions are
 * reduced to aggregates.
 */
#include "app/DigitMemo.h"
#include "tests/MillionDigits.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

// The UI thread's share of a finished 1M run: the shown, empty memo takes the kept text, settles
// its scroll bar and paints for the first time.
void BM_ShowMillionDigits(benchmark::State &state)
{
    const QString digits = MillionDigits();
    DigitMemo memo;
    memo.resize(145, 292);
    memo.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        memo.setPlainText(digits);
        QCoreApplication::processEvents();
        // Grabbing renders the widget at once, so the painting falls inside the timed span.
        const QPixmap painted = memo.grab();
        benchmark::DoNotOptimize(painted.cacheKey());

        state.PauseTiming();
        memo.clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * digits.size());
}

double Minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}
double Maximum(const std::vector<double> &v)
{
    return *std::max_element(v.begin(), v.end());
}

// Five passes make one repetition, so min and max compare 15 averages of five, not 75 single
// passes.
BENCHMARK(BM_ShowMillionDigits)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Repetitions(15)
    ->ComputeStatistics("min", Minimum)
    ->ComputeStatistics("max", Maximum)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
