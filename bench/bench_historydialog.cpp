/*
 * Times how long the history window takes to open over a database of 10,000 synthetic rounds. The
 * database is written once into a temporary folder, and both benchmarks share it through a
 * function-local static. Each iteration builds a fresh dialog on that file, shows it and processes
 * events; one benchmark stops there, the other keeps running the event loop until the standings
 * are in. Destroying the dialog is kept out of the timing.
 */
#include "app/HistoryDialog.h"
#include "app/HistoryTableModel.h"
#include "app/OwnRoundsPanel.h"
#include "runs/ResultsDatabase.h"
#include "tests/UtcTime.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int StoredRounds = 10'000;

// Rounds of a machine benchmarked often, at each offered count from 8K to 64K and 1, 2 or 4
// workers, each a minute after the last.
StoredRound SampleRound(int number)
{
    StoredRound round;
    round.program = number % 3 ? QStringLiteral("nolvak-cli") : QStringLiteral("nolvak");
    round.finished = UtcTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(number * 60);
    round.host = QStringLiteral("bench");
    round.version = QStringLiteral("1.01");
    round.os = QStringLiteral("Debian GNU/Linux 12 (bookworm), build 44");
    round.processor = QStringLiteral("AMD Ryzen 7 5800X 8-Core Processor");
    round.kernelRelease = QStringLiteral("6.1.0-28-amd64");
    round.engineKernel = QStringLiteral("avx2");
    // Cycles through 8192, 16384, 32768 and 65536 while the workers cycle through 1, 2 and 4, so
    // all twelve pairs recur every 12 rounds. Round 7 gets 65536 digits and 2 workers.
    round.digits = 8192 << (number % 4);
    round.workers = 1 << (number % 3);
    round.priority = QStringLiteral("normal");
    // The base doubles with the digit count, plus 0 to 6 ms of variation: round 10 gives 0.03 * 4
    // + 0.003 = 0.123 s.
    round.meanSeconds = 0.03 * (1 << (number % 4)) + number % 7 * 0.001;
    round.conditions = QStringLiteral(R"({"governors":["performance"],"logical_cpus":16})");
    round.notComparable = number % 10 ? QStringLiteral("[]")
                                      : QStringLiteral(R"([{"reason":"throttled","worker":null}])");
    // Every worker repeats the round's mean, so meanSeconds must be set before this loop
    // dereferences it.
    for (int worker = 1; worker <= round.workers; ++worker)
        round.results.push_back({1, worker, *round.meanSeconds, 2940059114u,
                                 QStringLiteral("correct"), worker, 0.99, false, std::nullopt});
    return round;
}

class FilledDatabase
{
public:
    FilledDatabase()
        : m_fileName(QDir(m_folder.path()).filePath(QStringLiteral("results.sqlite"))),
          m_settings{QDir(m_folder.path()).filePath(QStringLiteral("Nolvak.cfg")), false}
    {
        ResultsDatabase database(m_fileName);
        for (int number = 0; number < StoredRounds; ++number)
            database.store(SampleRound(number));
    }
    const QString &fileName() const { return m_fileName; }
    const SettingsLocation &settings() const { return m_settings; }

private:
    // Declared first because both paths are built from it in the initializer list; its destructor
    // removes the folder.
    QTemporaryDir m_folder;
    QString m_fileName;
    SettingsLocation m_settings;
};

FilledDatabase &Filled()
{
    static FilledDatabase filled;
    return filled;
}

std::unique_ptr<HistoryDialog> ShownDialog(benchmark::State &state)
{
    WindowServices services;
    services.resultsFile = Filled().fileName();
    auto dialog = std::make_unique<HistoryDialog>(services, Filled().settings());
    dialog->show();
    // Lays it out and paints it.
    QCoreApplication::processEvents();
    // A short list would make the timing meaningless, so the benchmark reports an error instead.
    if (dialog->ownRounds().rounds().rowCount() != StoredRounds)
        state.SkipWithError("not every round listed");
    return dialog;
}

// From the dialog's making to its first paint, the table filled with every round.
void BM_OpenHistory(benchmark::State &state)
{
    for (auto _ : state) {
        auto dialog = ShownDialog(state);
        state.PauseTiming();
        dialog.reset(); // waits for the standings' read
        state.ResumeTiming();
    }
}

// The same until every round's standing (Ergebnis, Vergleichbar, the chart) is in as well.
void BM_OpenHistoryWithStandings(benchmark::State &state)
{
    for (auto _ : state) {
        auto dialog = ShownDialog(state);
        // Blocks until events arrive rather than spinning, then checks again.
        while (!dialog->ownRounds().rounds().hasStandings())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}

// The median of several repetitions, and their spread: the machine's other load varies.
BENCHMARK(BM_OpenHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenHistoryWithStandings)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when QApplication is constructed, so this has to come first; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fills the database now, so that the first timed iteration doesn't pay for it.
    Filled();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
