#include "runs/HistoryRecorder.h"
#include "runs/ResultsDatabase.h"
#include "runs/RoundRecord.h"
#include "tests/UtcTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int StoredRounds = 10'000;

// A two-worker 8K round as nolvak-cli stores it.
StoredRound SampleRound(int number)
{
    StoredRound round;
    round.finished = UtcTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(number);
    round.host = QStringLiteral("bench");
    round.version = QStringLiteral("1.01");
    round.os = QStringLiteral("Debian GNU/Linux 12 (bookworm), build 44");
    round.processor = QStringLiteral("AMD Ryzen 7 5800X 8-Core Processor");
    round.kernelRelease = QStringLiteral("6.1.0-28-amd64");
    round.engineKernel = QStringLiteral("avx2");
    round.digits = 8192;
    round.workers = 2;
    round.priority = QStringLiteral("normal");
    round.meanSeconds = 0.03 + number % 7 * 0.001;
    round.conditions = QStringLiteral(R"({"governors":["performance"],"logical_cpus":16})");
    round.notComparable = QStringLiteral("[]");
    for (int worker = 1; worker <= 2; ++worker)
        round.results.push_back({1, worker, 0.03, 2940059114u, QStringLiteral("correct"), worker,
                                 0.99, false, std::nullopt});
    return round;
}

// One database of StoredRounds rounds for every benchmark of this run: the history of a machine
// benchmarked often.
class FilledDatabase
{
public:
    FilledDatabase()
        : m_fileName(QDir(m_folder.path()).filePath(QStringLiteral("results.sqlite"))),
          m_database(m_fileName)
    {
        for (int number = 0; number < StoredRounds; ++number)
            m_database.store(SampleRound(number));
    }
    const QString &fileName() const { return m_fileName; }
    ResultsDatabase &database() { return m_database; }

private:
    QTemporaryDir m_folder;
    QString m_fileName;
    ResultsDatabase m_database;
};

FilledDatabase &Filled()
{
    static FilledDatabase filled;
    return filled;
}

// What the end of a run costs the thread that stores it.
void BM_StoreRound(benchmark::State &state)
{
    ResultsDatabase &database = Filled().database();
    int number = StoredRounds;
    for (auto _ : state) {
        const QString problem = database.store(SampleRound(number++));
        if (!problem.isEmpty())
            state.SkipWithError(qPrintable(problem));
    }
}

// What the end of a window's run costs its UI thread: the record built and handed to the
// recorder's thread, which stores it in a database of StoredRounds rounds meanwhile.
void BM_WindowRecordsRound(benchmark::State &state)
{
    HistoryRecorder recorder(Filled().fileName());
    RoundSetup setup{QStringLiteral("nolvak"),
                     QStringLiteral("bench"),
                     {},
                     QStringLiteral("avx2"),
                     8192,
                     4,
                     QStringLiteral("normal"),
                     false};
    std::vector<WorkerResult> workers(4);
    for (int k = 0; k < 4; ++k) {
        workers[k].worker = k + 1;
        workers[k].cpu = k;
        workers[k].outcome = WorkerResult::Outcome::Finished;
        workers[k].elapsedMs = 30;
        workers[k].crc = 2940059114u;
        workers[k].judged = true;
    }
    const RunConditions conditions;
    int number = 0;
    for (auto _ : state) {
        std::optional<StoredRound> round = RoundRecord(setup, {RoundResult{1, workers}}, conditions,
                                                       QDateTime::currentDateTimeUtc());
        recorder.record(std::move(*round), ++number);
    }
} // the recorder's destructor waits for the stores, after the timed loop

// Opening the history: the file opened and checked, every stored round read, whole (as an export
// reads them) or without their results (as a list shows them).
void BM_OpenAndReadHistory(benchmark::State &state)
{
    const QString &fileName = Filled().fileName();
    const auto content = static_cast<ResultsDatabase::Content>(state.range(0));
    for (auto _ : state) {
        ResultsDatabase database(fileName);
        QString problem;
        const std::vector<StoredRound> rounds =
            database.newestRounds(StoredRounds, problem, {}, content);
        if (!problem.isEmpty())
            state.SkipWithError(qPrintable(problem));
        benchmark::DoNotOptimize(rounds.size());
    }
}

BENCHMARK(BM_StoreRound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_WindowRecordsRound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_OpenAndReadHistory)
    ->ArgName("without_results")
    ->Arg(int(ResultsDatabase::Content::Whole))
    ->Arg(int(ResultsDatabase::Content::WithoutResults))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
