/*
 * Runs the --cycle-cores command inside the test process and compares its text, JSON, stored
 * rounds and trace with the stops expected on this machine. The tests that run a cycle go through
 * cycle(), which hands the command the same list of stops that HereStops() gives the checks.
 * WrongOn() can replace the computation, so that one cpu yields a wrong digit. The remaining tests
 * run no cycle: one compares CycleStops() with fixture trees, the other combines two sets of
 * conditions. initTestCase() has to come first, because the cycles write to the database under the
 * data folder it sets.
 */
#include "cli/CliOptions.h"
#include "cli/CoreCycle.h"
#include "cli/CycleCommand.h"
#include "cli/CycleStopRecord.h"
#include "engine/PiEngine.h"
#include "env/AllowedCpus.h"
#include "env/CpuDirectory.h"
#include "runs/ResultsDatabase.h"
#include "tests/InProcessCli.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <sched.h>

#include <memory>

using Stops = std::vector<CycleStop>;
// Lets a test table hold a whole list of stops as one column.
Q_DECLARE_METATYPE(Stops)

// nolvak-cli --cycle-cores: the stops of a lap on fixture machines, and real cycles on this
// machine's cores, with a fault injected on one of them.
class TestCoreCycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stopsOfMachine_data();
    void stopsOfMachine();
    void conditionsOfTurnsCombine();
    void everyCoreOnceEachLap();
    void faultChargedToItsCoreAndLap_data();
    void faultChargedToItsCoreAndLap();
    void storedAsOneRoundPerCore();
    void traceFollowsTheWorker();

private:
    using Outcome = CliOutcome;
    // The line is split at blanks, so no single argument may contain one. Without compute the
    // command keeps its own computation.
    static Outcome cycle(const QString &line, const WorkerSlot::Compute &compute = {});
    // The stops the program cycles through here, a physical core each.
    static Stops HereStops();
    // A member, so that the folder outlives all cycles and is removed with the test object.
    QTemporaryDir m_dataHome;
};

namespace {

// The engine's digits of n, computed once, in runs of 20 ms whatever the build's speed, with a
// digit changed in place on cpu, as a processor that miscalculates would leave it.
WorkerSlot::Compute WrongOn(int cpu, std::int32_t n)
{
    // Copies of the returned function share this one string, so the digits are computed once per
    // call of WrongOn().
    auto right = std::make_shared<std::string>();
    PiEngine().ComputePi(n, *right);
    return [cpu, right](PiEngine &, std::int32_t, std::string &digits) {
        // With turns of 150 ms this leaves room for about seven runs, enough to tell a turn that
        // ends at a fault from one that runs its time.
        QThread::msleep(20);
        // Starts from the right digits in each run. Changing the last run's result again could
        // turn a '1' back into '0'.
        digits = *right;
        // Asks where the thread is running now, so the fault follows the cpu and not the worker.
        // The worker has to be pinned for this to hit one core only.
        if (sched_getcpu() == cpu) {
            // at() throws if there are fewer than 101 characters, so n must be well above that.
            char &digit = digits.at(100);
            // The result differs from the right digit in both cases: '0' becomes '1', and '7'
            // becomes '0'.
            digit = digit == '0' ? '1' : '0';
        }
    };
}

// Text that is no JSON is printed as a warning and gives a null document. Its arrays are empty, so
// the size checks of the callers fail with the reason already in the log.
QJsonDocument Json(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("%s: %s", qPrintable(error.errorString()), qPrintable(text));
    return document;
}

} // namespace

// Every cycle stores its rounds: in a folder of the test's own, not in the user's database.
void TestCoreCycle::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, and no cycle gets to write anywhere
    // else.
    QVERIFY(m_dataHome.isValid());
    // The cycles run in this process, so they see the variable without it being passed on.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

// The command is built in the callback, once the options are parsed, since the choice between one
// sibling and all of them comes from options.cycleLogical.
TestCoreCycle::Outcome TestCoreCycle::cycle(const QString &line, const WorkerSlot::Compute &compute)
{
    return RunInProcess(
        QStringList{QStringLiteral("--cycle-cores")} + line.split(u' ', Qt::SkipEmptyParts),
        [&](const CliOptions &options, CliStreams streams, const SystemFacts &facts) {
            CycleCommand command(options, streams, facts,
                                 CycleStops(CpuDirectory(), AllowedCpus(), options.cycleLogical));
            // An empty function must not be set. A replacement has to be in place before exec()
            // starts the runs.
            if (compute)
                command.setCompute(compute);
            return command.exec();
        });
}

Stops TestCoreCycle::HereStops()
{
    // One sibling per core, as in a cycle whose options leave cycleLogical false. Tests that
    // compare with this list must not ask for the logical cpus.
    return CycleStops(CpuDirectory(), AllowedCpus(), false);
}

void TestCoreCycle::stopsOfMachine_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<std::vector<int>>("allowed");
    QTest::addColumn<bool>("everyLogicalCpu");
    QTest::addColumn<Stops>("stops");
    // An empty list stands for no limit: the row for every sibling passes it and expects all eight
    // cpus.
    const std::vector<int> all;
    // Each pair is the core's number, then the cpu. Core k of this tree has the cpus 2k and 2k +
    // 1, so core 2 is visited on cpu 4.
    QTest::newRow("SMT: a sibling of each core")
        << "sysfs-4cores-smt" << all << false << Stops{{0, 0}, {1, 2}, {2, 4}, {3, 6}};
    QTest::newRow("SMT: every sibling")
        << "sysfs-4cores-smt" << all << true
        << Stops{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}};
    // Cpu 1 stands in for core 0, whose cpu 0 is not allowed, while cpu 4 is still the lowest of
    // core 2.
    QTest::newRow("limited: the lowest allowed sibling, the core's number kept")
        << "sysfs-4cores-smt" << std::vector<int>{1, 3, 4, 7} << false
        << Stops{{0, 1}, {1, 3}, {2, 4}, {3, 7}};
    // Cpus 2 and 3 are both core 1, and 7 is core 3. Cores 0 and 2 drop out, and the others are
    // not renumbered to close the gap.
    QTest::newRow("limited to two cores, every sibling allowed")
        << "sysfs-4cores-smt" << std::vector<int>{2, 3, 7} << true << Stops{{1, 2}, {1, 3}, {3, 7}};
    // A core id alone does not identify a core here. Telling cores apart by it would merge cores
    // of different clusters and give fewer than six stops.
    QTest::newRow("hybrid: core ids start again in each cluster")
        << "sysfs-arm-clusters" << all << false
        << Stops{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}};
    // The numbers 4 and 5 come from the whole machine, not from a count over the allowed cpus.
    QTest::newRow("hybrid, limited to the second cluster")
        << "sysfs-arm-clusters" << std::vector<int>{4, 5} << false << Stops{{4, 4}, {5, 5}};
    // Cpus 2 and 3 are not the lowest cpu of a core, so core 2 is the one that begins at cpu 4.
    QTest::newRow("siblings far apart: cores numbered by their lowest cpu")
        << "sysfs-two-packages" << all << false
        << Stops{{0, 0}, {1, 1}, {2, 4}, {3, 5}, {4, 6}, {5, 7}};
    // A tree that tells nothing about cores yields an empty list, not one stop per cpu.
    QTest::newRow("no topology") << "sysfs-no-topology" << all << false << Stops{};
}

void TestCoreCycle::stopsOfMachine()
{
    QFETCH(QString, tree);
    QFETCH(std::vector<int>, allowed);
    QFETCH(bool, everyLogicalCpu);
    QFETCH(Stops, stops);
    const Stops found = CycleStops(TestDataPath(tree), allowed, everyLogicalCpu);
    QCOMPARE(found, stops);
}

// A core's row tells the extremes over all its laps, not the last lap's.
void TestCoreCycle::conditionsOfTurnsCombine()
{
    // The two turns differ in each field, so a combination that merely copied one of them would
    // fail some comparison below.
    RunConditions first;
    first.Governors = {QStringLiteral("performance")};
    first.PowerSavingPolicy = false;
    first.LowestClockKhz = 3'000'000;
    first.HighestClockKhz = 4'000'000;
    first.HighestTemperature = 71.5;
    first.ThrottleEvents = 2;
    first.Power = PowerSource::Battery;
    first.LoadBeforeStart = 0.5;
    first.WorkerProcessors = {{2}};
    RunConditions second;
    second.Governors = {QStringLiteral("powersave")};
    second.PowerSavingPolicy = true;
    second.LowestClockKhz = 2'800'000;
    second.HighestClockKhz = 3'900'000;
    second.ThrottleEvents = 1;
    second.Power = PowerSource::Mains;
    second.LoadBeforeStart = 1.5;
    second.WorkerProcessors = {{0, 3}};

    const RunConditions both = CombinedConditions(first, second);
    // Both governors are kept, as either may have shaped part of the row's runs.
    QCOMPARE(both.Governors, QStringList({"performance", "powersave"}));
    // One turn under a power saving policy is enough to mark the row.
    QCOMPARE(both.PowerSavingPolicy, std::optional<bool>(true));
    QCOMPARE(both.LowestClockKhz, std::optional<qint64>(2'800'000));
    QCOMPARE(both.HighestClockKhz, std::optional<qint64>(4'000'000));
    QCOMPARE(both.HighestTemperature, std::optional<double>(71.5)); // the second read none
    // Events are added up, 2 + 1 = 3, while clocks and temperature take an extreme.
    QCOMPARE(both.ThrottleEvents, std::optional<qint64>(3));
    // Battery outweighs mains, even though the later turn ran on mains.
    QCOMPARE(both.Power, PowerSource::Battery);
    QCOMPARE(both.LoadBeforeStart, std::optional<double>(0.5));
    // The outer list has one entry per worker. The single worker's cpus {2} and {0, 3} merge in
    // ascending order.
    QCOMPARE(both.WorkerProcessors, (std::vector<std::vector<int>>{{0, 2, 3}}));
}

// Two laps of one run per core: the worker goes to each allowed core in turn, in both laps.
void TestCoreCycle::everyCoreOnceEachLap()
{
    const Stops stops = HereStops();
    QVERIFY(!stops.empty());
    // A cycle time of 0s ends each turn after its first run, which makes the number of runs exact:
    // four stops and two laps give eight.
    const Outcome json = cycle(QStringLiteral("-r 2 --cycle-time 0s -d 1000 --json"));
    QCOMPARE(json.status, 0);
    const QJsonDocument document = Json(json.out);
    const QJsonArray runs = document[QStringLiteral("runs")].toArray();
    QCOMPARE(runs.size(), qsizetype(2 * stops.size()));
    for (qsizetype k = 0; k < runs.size(); ++k) {
        // Runs are numbered from 1 through the whole cycle, without starting again in the second
        // lap.
        QCOMPARE(runs[k][QStringLiteral("run")].toInt(), k + 1);
        const QJsonValue result = runs[k][QStringLiteral("results")][0];
        // With four stops, k = 5 is the second lap's turn on stops[1]. The default of -1 keeps a
        // missing cpu from passing as cpu 0.
        QCOMPARE(result[QStringLiteral("cpu")].toInt(-1), stops[std::size_t(k) % stops.size()].cpu);
    }
    // One worker moves from core to core, so the count stays 1 however many stops there are.
    QCOMPARE(document[QStringLiteral("workers")].toInt(), 1);
    QCOMPARE(document[QStringLiteral("pinned")].toBool(), true);
    const QJsonArray rows = document[QStringLiteral("cycle")].toArray();
    QCOMPARE(rows.size(), qsizetype(stops.size()));
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const QJsonValue row = rows[qsizetype(k)];
        QCOMPARE(row[QStringLiteral("core")].toInt(-1), stops[k].core);
        QCOMPARE(row[QStringLiteral("cpu")].toInt(-1), stops[k].cpu);
        QCOMPARE(row[QStringLiteral("laps")].toInt(), 2);
        QCOMPARE(row[QStringLiteral("runs")].toInt(), 2);
        // Zero is the expected value here, so a missing key has to read as something else.
        QCOMPARE(row[QStringLiteral("wrong")].toInt(-1), 0);
        QVERIFY(row[QStringLiteral("median_seconds")].isDouble());
        QCOMPARE(row[QStringLiteral("faults")].toArray(), QJsonArray());
    }

    // The same cycle again as text, to check the table a user reads.
    const Outcome text = cycle(QStringLiteral("-r 2 --cycle-time 0s -d 1000"));
    QCOMPARE(text.status, 0);
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains(QStringLiteral("cycle: %1 cores, one run on each").arg(stops.size())),
             qPrintable(text.out));
    // The blanks between titles may vary with the column widths. Without a match the index is -1,
    // which the next check stops before it is used to find the rows.
    const qsizetype titles =
        lines.indexOf(QRegularExpression(QStringLiteral("core +cpu +laps .*")));
    QVERIFY2(titles >= 0, qPrintable(text.out));
    for (std::size_t k = 0; k < stops.size(); ++k) {
        // value() gives an empty string past the last line, so a table with too few rows fails the
        // comparison and does not read out of bounds.
        const QStringList cells =
            lines.value(titles + 1 + qsizetype(k)).split(u' ', Qt::SkipEmptyParts);
        // Only the first six cells are compared; the test makes no demand on what follows them.
        QCOMPARE(cells.mid(0, 6), (QStringList{QString::number(stops[k].core),
                                               QString::number(stops[k].cpu), "2", "2", "0", "0"}));
    }
    QVERIFY(lines.constLast().startsWith(QStringLiteral("mean time: ")));
}

void TestCoreCycle::faultChargedToItsCoreAndLap_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("turnGoesOn");
    // The flag tells whether the faulty core gets more than one run in a lap.
    QTest::newRow("a fault ends the core's turn") << "" << false;
    QTest::newRow("--keep-going: the turn runs its time") << "--keep-going" << true;
}

// The last core miscalculates every time: each fault is charged to it in the lap it came, and
// the cycle goes on to the other cores.
void TestCoreCycle::faultChargedToItsCoreAndLap()
{
    QFETCH(QString, options);
    QFETCH(bool, turnGoesOn);
    const Stops stops = HereStops();
    // With a single core there would be no other one to show that the cycle goes on after a fault.
    if (stops.size() < 2)
        QSKIP("needs two physical cores to cycle through");
    const CycleStop faulty = stops.back();
    // The number of digits must agree with -d 8K below. Otherwise the prepared digits would not
    // fit the request, and healthy cores would count as wrong too.
    const WorkerSlot::Compute compute = WrongOn(faulty.cpu, 8192);
    const Outcome text = cycle(QStringLiteral("-r 2 --cycle-time 150ms -d 8K ") + options, compute);
    QCOMPARE(text.status, 2);
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // Captures the lap, the core and the cpu. The anchors make sure that nothing else stands on
    // the line.
    const QRegularExpression faultLine(
        QStringLiteral("^lap (\\d), core (\\d+): run \\d+, worker 1: .*, wrong \\(expected "
                       "2940059114\\), cpu (\\d+)$"));
    // A set, because with --keep-going one lap can report several faults.
    QSet<int> lapsWithFault;
    // Each line reporting a wrong result has to name the faulty core, so a fault charged to a
    // healthy one fails here.
    for (const QString &line : lines.filter(QStringLiteral(", wrong "))) {
        const QRegularExpressionMatch match = faultLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(2).toInt(), faulty.core);
        QCOMPARE(match.captured(3).toInt(), faulty.cpu);
        lapsWithFault << match.captured(1).toInt();
    }
    QCOMPARE(lapsWithFault, (QSet<int>{1, 2}));

    const Outcome json =
        cycle(QStringLiteral("-r 2 --cycle-time 150ms -d 8K --json ") + options, compute);
    QCOMPARE(json.status, 2);
    const QJsonDocument document = Json(json.out);
    const QJsonArray runs = document[QStringLiteral("runs")].toArray();
    const QJsonArray rows = document[QStringLiteral("cycle")].toArray();
    QCOMPARE(rows.size(), qsizetype(stops.size()));
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const QJsonValue row = rows[k];
        QCOMPARE(row[QStringLiteral("laps")].toInt(), 2);
        const int rowRuns = row[QStringLiteral("runs")].toInt();
        // A core gets at least one run per lap, however short its turn.
        QVERIFY(rowRuns >= 2);
        if (row[QStringLiteral("cpu")].toInt() != faulty.cpu) {
            QCOMPARE(row[QStringLiteral("wrong")].toInt(-1), 0);
            continue;
        }
        // The function fails on each call on this cpu, so no run of the row may count as right.
        QCOMPARE(row[QStringLiteral("wrong")].toInt(), rowRuns);
        // A turn that ends at its fault has one run per lap, 2 in all. One that goes on fits about
        // seven into each 150 ms.
        QCOMPARE(rowRuns > 2, turnGoesOn);
        const QJsonArray faults = row[QStringLiteral("faults")].toArray();
        QCOMPARE(faults.size(), qsizetype(rowRuns));
        // Faults are listed in the order of the laps, so the first and last entries span both.
        QCOMPARE(faults.first()[QStringLiteral("lap")].toInt(), 1);
        QCOMPARE(faults.last()[QStringLiteral("lap")].toInt(), 2);
        for (const QJsonValue &fault : faults) {
            // Run numbers count from 1 and the array from 0: run 5 is runs[4].
            const QJsonValue run = runs[fault[QStringLiteral("run")].toInt() - 1];
            QCOMPARE(run[QStringLiteral("results")][0][QStringLiteral("cpu")].toInt(-1),
                     faulty.cpu);
            QCOMPARE(run[QStringLiteral("results")][0][QStringLiteral("verdict")].toString(),
                     QStringLiteral("wrong"));
        }
    }
    QCOMPARE(document[QStringLiteral("exit_status")].toInt(), 2);
}

// One stored round per core, pinned, one worker, with its runs of both laps; none with
// --no-history.
// One worker's columns, from the first turn to the last.
void TestCoreCycle::traceFollowsTheWorker()
{
    const QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("trace.csv"));
    const Outcome outcome =
        cycle(QStringLiteral("-r 2 --cycle-time 0s -d 1000 --no-history --trace ") + fileName);
    QCOMPARE(outcome.status, 0);
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(rows.size() >= 3, qPrintable(rows.join(u'\n'))); // header, first and last row
    QVERIFY(rows.first().startsWith(QStringLiteral("seconds,worker1_cpu,")));
    // Columns belong to workers, not cores: visiting several cores adds no second worker's column.
    QVERIFY(!rows.first().contains(QStringLiteral("worker2")));
}

void TestCoreCycle::storedAsOneRoundPerCore()
{
    const Stops stops = HereStops();
    const int digits = 1234; // marks this test's rounds
    // Other tests store rounds of 1000 and 8192 digits in the same folder. Filtering by 1234 keeps
    // them out of the counts.
    const RoundFilter filter{digits, std::nullopt};
    QVERIFY(
        cycle(QStringLiteral("-r 2 --cycle-time 0s -q --no-history -d %1").arg(digits)).status ==
        0);
    QString problem;
    {
        // Lives in a block of its own, so that this object is gone before the next cycle stores
        // its rounds.
        const ResultsDatabase database;
        QCOMPARE(database.newestRounds(100, problem, filter).size(), std::size_t(0));
    }
    QVERIFY(cycle(QStringLiteral("-r 2 --cycle-time 0s -q -d %1").arg(digits)).status == 0);
    const ResultsDatabase database;
    std::vector<StoredRound> rounds = database.newestRounds(100, problem, filter);
    QCOMPARE(problem, QString());
    QCOMPARE(rounds.size(), stops.size());
    // Brings the rounds into the order of the stops, whatever order the query returns. at(0)
    // throws for a round without results.
    std::ranges::sort(rounds, {}, [](const StoredRound &round) { return round.results.at(0).cpu; });
    for (std::size_t k = 0; k < stops.size(); ++k) {
        QCOMPARE(rounds[k].workers, 1);
        QVERIFY(rounds[k].pinned);
        // One result per lap, gathered in the core's round and not in one round per lap.
        QCOMPARE(rounds[k].results.size(), std::size_t(2));
        for (const StoredResult &result : rounds[k].results)
            QCOMPARE(result.cpu, std::optional<int>(stops[k].cpu));
        // Runs are numbered within the round. On four cores the first core's second run is run 5
        // in the JSON, but 2 here.
        QCOMPARE(rounds[k].results[0].run, 1);
        QCOMPARE(rounds[k].results[1].run, 2);
    }
}

// No widgets are involved, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCoreCycle)
#include "tst_corecycle.moc"
