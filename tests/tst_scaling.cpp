#include "cli/CliOptions.h"
#include "cli/ScalingCommand.h"
#include "cli/ScalingFigures.h"
#include "cli/ScalingSteps.h"
#include "env/AllowedCpus.h"
#include "env/CpuDirectory.h"
#include "runs/ResultsDatabase.h"
#include "runs/StabilityRule.h"
#include "tests/InProcessCli.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <atomic>
#include <csignal>
#include <sched.h>

// nolvak-cli --scaling: which worker counts it measures, the figures it gives them, and runs of
// it in-process on this machine with the workers' computation replaced where a time is needed.
class TestScaling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void steps_data();
    void steps();
    void figures_data();
    void figures();
    void countsOneAndTwoSettleAndScale();
    void disturbedRunsAreRepeatedNotCounted();
    void unsteadyTimesGiveUpAfterMaxRuns_data();
    void unsteadyTimesGiveUpAfterMaxRuns();
    void traceCoversEveryCount();
    void wrongResultEndsTheRun();
    void textEndsWithTheOneWorkerTime();
    void eachCountStoredAsARound();
    void interruptReportsWhatFinished();

private:
    using Outcome = CliOutcome;
    static Outcome run(const QString &line, const WorkerSlot::Compute &compute = {},
                       const std::function<void(ScalingCommand &)> &during = {});
    QTemporaryDir m_dataHome;
};

namespace {

using Steps = QList<QList<int>>;

// The engine on a few digits after a sleep: a time that the load of a shared machine hardly moves,
// below the span that disturbance is judged over. Times are whole milliseconds, so 4 and 5 ms
// alternate under a slow build: runs that are to settle are judged against Settling instead of
// the default 3.5 %.
WorkerSlot::Compute SteadyCompute(unsigned long ms)
{
    return [ms](PiEngine &engine, std::int32_t n, std::string &digits) {
        QThread::msleep(ms);
        engine.ComputePi(n, digits);
    };
}

const QString Settling = QStringLiteral(" --until-stable=40");

QJsonArray Counts(const QJsonDocument &document)
{
    return document[QStringLiteral("scaling")].toArray();
}

QList<int> Cpus(const QJsonValue &count)
{
    QList<int> cpus;
    for (const QJsonValue &cpu : count[QStringLiteral("cpus")].toArray())
        cpus << cpu.toInt(-1);
    return cpus;
}

} // namespace

// Every count stores its round: in a folder of the test's own, not in the user's database.
void TestScaling::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

TestScaling::Outcome TestScaling::run(const QString &line, const WorkerSlot::Compute &compute,
                                      const std::function<void(ScalingCommand &)> &during)
{
    return RunInProcess(
        QStringList{QStringLiteral("--scaling")} + line.split(u' ', Qt::SkipEmptyParts),
        [&](const CliOptions &options, CliStreams streams, const SystemFacts &facts) {
            ScalingCommand command(options, streams, facts,
                                   ScalingSteps(CpuDirectory(), AllowedCpus()));
            if (compute)
                command.setCompute(compute);
            if (during)
                during(command);
            return command.exec();
        });
}

void TestScaling::steps_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QList<int>>("allowed");
    QTest::addColumn<Steps>("expected");
    QTest::newRow("one core") << "sysfs-1core" << QList<int>{} << Steps{{0}};
    QTest::newRow("two cores, no SMT") << "sysfs-2cores" << QList<int>{} << Steps{{0}, {0, 1}};
    QTest::newRow("four cores with SMT: a sibling each, then every logical cpu")
        << "sysfs-4cores-smt" << QList<int>{}
        << Steps{{0}, {0, 2}, {0, 2, 4, 6}, {0, 1, 2, 3, 4, 5, 6, 7}};
    // Six is no power of two; the siblings are numbered after every core's first cpu.
    QTest::newRow("six cores with SMT") << "sysfs-6cores-smt" << QList<int>{}
                                        << Steps{{0},
                                                 {0, 1},
                                                 {0, 1, 2, 3},
                                                 {0, 1, 2, 3, 4, 5},
                                                 {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    QTest::newRow("allowed: three cores, one with its sibling")
        << "sysfs-4cores-smt" << QList<int>{1, 2, 3, 4}
        << Steps{{1}, {1, 2}, {1, 2, 4}, {1, 2, 3, 4}};
    QTest::newRow("allowed: one sibling of each core, no logical step")
        << "sysfs-4cores-smt" << QList<int>{0, 2, 4, 6} << Steps{{0}, {0, 2}, {0, 2, 4, 6}};
    QTest::newRow("allowed: both siblings of one core")
        << "sysfs-4cores-smt" << QList<int>{4, 5} << Steps{{4}, {4, 5}};
    // The first socket's two cores have a sibling each, the second's four none.
    QTest::newRow("two sockets count every core")
        << "sysfs-two-packages" << QList<int>{}
        << Steps{{0}, {0, 1}, {0, 1, 4, 5}, {0, 1, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}};
    QTest::newRow("no topology") << "sysfs-no-topology" << QList<int>{} << Steps{};
}

void TestScaling::steps()
{
    QFETCH(QString, tree);
    QFETCH(QList<int>, allowed);
    QFETCH(Steps, expected);
    Steps steps;
    for (const ScalingStep &step :
         ScalingSteps(TestDataPath(tree), {allowed.begin(), allowed.end()})) {
        QCOMPARE(step.workers(), step.cpus.size());
        steps << QList<int>(step.cpus.begin(), step.cpus.end());
    }
    QCOMPARE(steps, expected);
}

void TestScaling::figures_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<double>("oneWorker"); // seconds, 0: none
    QTest::addColumn<double>("seconds");   // 0: none
    QTest::addColumn<bool>("given");
    QTest::addColumn<double>("speedUp");
    QTest::addColumn<double>("efficiency");
    QTest::newRow("one worker against itself") << 1 << 2.0 << 2.0 << true << 1.0 << 1.0;
    QTest::newRow("two workers in the same time do twice the work")
        << 2 << 2.0 << 2.0 << true << 2.0 << 1.0;
    QTest::newRow("four workers, each 25 % slower") << 4 << 2.0 << 2.5 << true << 3.2 << 0.8;
    QTest::newRow("SMT siblings at half speed gain nothing")
        << 8 << 1.0 << 2.0 << true << 4.0 << 0.5;
    QTest::newRow("faster than one worker: more cache each")
        << 2 << 1.0 << 0.8 << true << 2.5 << 1.25;
    QTest::newRow("no one-worker time") << 2 << 0.0 << 1.0 << false << 0.0 << 0.0;
    QTest::newRow("no time of its own") << 2 << 1.0 << 0.0 << false << 0.0 << 0.0;
}

void TestScaling::figures()
{
    QFETCH(int, workers);
    QFETCH(double, oneWorker);
    QFETCH(double, seconds);
    QFETCH(bool, given);
    QFETCH(double, speedUp);
    QFETCH(double, efficiency);
    const auto orNone = [](double value) {
        return value > 0 ? std::optional(value) : std::nullopt;
    };
    const std::optional<ScalingFigures> figures =
        FiguresAgainstOneWorker(workers, orNone(oneWorker), orNone(seconds));
    QCOMPARE(figures.has_value(), given);
    if (!figures)
        return;
    QCOMPARE(figures->speedUp, speedUp);
    QCOMPARE(figures->efficiency, efficiency);
}

void TestScaling::countsOneAndTwoSettleAndScale()
{
    const std::vector<int> cores = ScalingSteps(CpuDirectory(), AllowedCpus()).back().cpus;
    if (cores.size() < 2)
        QSKIP("needs two physical cores");
    const Outcome outcome =
        run(QStringLiteral("-d 100 --json --no-history") + Settling, SteadyCompute(6));
    QCOMPARE(outcome.status, 0);
    const QJsonArray counts = Counts(outcome.json());
    QVERIFY2(counts.size() >= 2, qPrintable(outcome.out));
    const double oneWorker = counts[0][QStringLiteral("mean_seconds")].toDouble();
    QVERIFY(oneWorker >= 0.006);
    for (int k = 0; k < 2; ++k) {
        const QJsonValue count = counts[k];
        QCOMPARE(count[QStringLiteral("workers")].toInt(), k + 1);
        QCOMPARE(Cpus(count), QList<int>(cores.begin(), cores.begin() + k + 1));
        const int runs = count[QStringLiteral("runs")].toInt();
        QVERIFY2(runs >= StabilityRule::MinimumRuns && runs <= StabilityRule::DefaultMaxRuns,
                 qPrintable(QString::number(runs)));
        QCOMPARE(count[QStringLiteral("settled")].toBool(), true);
        QVERIFY(count[QStringLiteral("variation_percent")].toDouble(100) < 40);
        const double seconds = count[QStringLiteral("mean_seconds")].toDouble();
        QCOMPARE(count[QStringLiteral("speed_up")].toDouble(), (k + 1) * oneWorker / seconds);
        QCOMPARE(count[QStringLiteral("efficiency")].toDouble(), oneWorker / seconds);
    }
    // Sleeping workers do not compete: two do twice the work of one, within the whole milliseconds
    // the times come in and a wake-up that a loaded machine delays by one or two.
    const double efficiency = counts[1][QStringLiteral("efficiency")].toDouble();
    QVERIFY2(efficiency > 0.7, qPrintable(QString::number(efficiency)));
}

void TestScaling::disturbedRunsAreRepeatedNotCounted()
{
    // Every worker's second run sleeps far beyond its share, within its timed span.
    std::atomic<int> runs{0};
    const Outcome outcome = run(QStringLiteral("-d 100 --json --no-history") + Settling,
                                [&runs](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    QThread::msleep(++runs == 2 ? 100 : 4);
                                    engine.ComputePi(n, digits);
                                });
    QCOMPARE(outcome.status, 0);
    const QJsonValue one = Counts(outcome.json())[0];
    // A loaded machine may have disturbed others too.
    QVERIFY(one[QStringLiteral("disturbed_runs")].toInt() >= 1);
    QVERIFY(one[QStringLiteral("runs")].toInt() >= StabilityRule::MinimumRuns);
    QCOMPARE(one[QStringLiteral("settled")].toBool(), true);
    // The slow run is not in the mean.
    QVERIFY(one[QStringLiteral("mean_seconds")].toDouble() < 0.05);
}

void TestScaling::unsteadyTimesGiveUpAfterMaxRuns_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("maxRuns");
    QTest::newRow("default cap") << QString() << StabilityRule::DefaultMaxRuns;
    QTest::newRow("cap given") << QStringLiteral(" --max-runs 5") << 5;
    QTest::newRow("wide limit, cap given") << QStringLiteral(" --until-stable=5 --max-runs 6") << 6;
}

void TestScaling::unsteadyTimesGiveUpAfterMaxRuns()
{
    QFETCH(QString, options);
    QFETCH(int, maxRuns);
    // 1 ms and 4 ms in turn never settle within 3.5 % (nor 5 %). Both stay short of the time from
    // which a run is judged, even when a loaded machine wakes them late: the longer ones, judged
    // disturbed and repeated, would leave the short ones to settle.
    std::atomic<int> runs{0};
    const Outcome outcome = run(QStringLiteral("-d 100 --json --no-history") + options,
                                [&runs](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    QThread::msleep(++runs % 2 == 0 ? 4 : 1);
                                    engine.ComputePi(n, digits);
                                });
    QCOMPARE(outcome.status, 0);
    const QJsonValue one = Counts(outcome.json())[0];
    // The cap holds the disturbed runs too, which a loaded machine may add.
    QCOMPARE(one[QStringLiteral("runs")].toInt() + one[QStringLiteral("disturbed_runs")].toInt(),
             maxRuns);
    QCOMPARE(one[QStringLiteral("settled")].toBool(), false);
    QVERIFY(one[QStringLiteral("speed_up")].isDouble());
}

// One trace over the whole measurement, with columns for the largest count.
void TestScaling::traceCoversEveryCount()
{
    const QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("trace.csv"));
    // Sleeping runs are disturbed, so each count ends at its cap: 0.75 s on one worker, then
    // 0.75 s on two, with rows every half second over both.
    const Outcome outcome =
        run(QStringLiteral("-d 100 --json --no-history --max-runs 3 --trace ") + fileName,
            SteadyCompute(250));
    QCOMPARE(outcome.status, 0);
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(rows.size() >= 4, qPrintable(rows.join(u'\n')));
    const QStringList header = rows.first().split(u',');
    const qsizetype secondCpu = header.indexOf(QStringLiteral("worker2_cpu"));
    QVERIFY(secondCpu > 0);
    bool secondWorkerSeen = false;
    for (const QString &row : rows.mid(1)) {
        const QStringList fields = row.split(u',');
        QCOMPARE(fields.size(), header.size());
        secondWorkerSeen = secondWorkerSeen || !fields[secondCpu].isEmpty();
    }
    QVERIFY2(secondWorkerSeen, qPrintable(rows.join(u'\n')));
}

void TestScaling::wrongResultEndsTheRun()
{
    const Outcome outcome = run(QStringLiteral("-d 8K --no-history"),
                                [](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    engine.ComputePi(n, digits);
                                    char &digit = digits.at(100);
                                    digit = digit == '0' ? '1' : '0';
                                });
    QCOMPARE(outcome.status, 2);
    QVERIFY2(outcome.out.contains(QStringLiteral("run 1, worker 1: ")) &&
                 outcome.out.contains(QStringLiteral(", wrong (expected 2940059114)")),
             qPrintable(outcome.out));
    // The one-worker count ends the run: no further count, no time.
    const QStringList lines = outcome.out.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral("workers  cpus .*")));
    QVERIFY2(table >= 0 && table + 1 < lines.size(), qPrintable(outcome.out));
    QVERIFY2(
        lines[table + 1].contains(QRegularExpression(QStringLiteral("^ +1  \\d+ +0 +\\d+ +none "))),
        qPrintable(lines[table + 1]));
    QVERIFY2(table + 2 == lines.size() ||
                 !lines[table + 2].contains(QRegularExpression(QStringLiteral("^ +2 "))),
             qPrintable(outcome.out));
    QVERIFY(!outcome.out.contains(QStringLiteral("mean time:")));
}

void TestScaling::textEndsWithTheOneWorkerTime()
{
    const Outcome outcome = run(QStringLiteral("-d 100") + Settling, SteadyCompute(4));
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains(QStringLiteral("pinned: yes")), qPrintable(outcome.out));
    const qsizetype table = lines.indexOf(QRegularExpression(QStringLiteral("workers  cpus .*")));
    QVERIFY2(table >= 0, qPrintable(outcome.out));
    QVERIFY2(QRegularExpression(QStringLiteral("^workers  cpus +runs  disturbed +mean s  speed-up  "
                                               "efficiency  settled$"))
                 .match(lines[table])
                 .hasMatch(),
             qPrintable(lines[table]));
    static const QRegularExpression oneWorker(
        QStringLiteral(R"(^ +1  \d+ +(\d+) +\d+ +(\d+\.\d+) +1\.00 +100\.0 % +yes$)"));
    const QRegularExpressionMatch row = oneWorker.match(lines[table + 1]);
    QVERIFY2(row.hasMatch(), qPrintable(lines[table + 1]));
    // The table rounds to four significant digits; the final line is the whole figure.
    static const QRegularExpression meanLine(QStringLiteral(R"(^mean time: (\d+\.\d+) s$)"));
    const QRegularExpressionMatch mean = meanLine.match(lines.last());
    QVERIFY2(mean.hasMatch(), qPrintable(lines.last()));
    const double seconds = mean.captured(1).toDouble();
    QVERIFY2(std::abs(row.captured(2).toDouble() - seconds) <= 0.0005 * seconds,
             qPrintable(outcome.out));

    // Quiet: that line alone. Each count is stored as a round of its own.
    const Outcome quiet = run(QStringLiteral("-d 100 -q") + Settling, SteadyCompute(4));
    QCOMPARE(quiet.status, 0);
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^mean time: \d+\.\d+ s\n$)"))
                 .match(quiet.out)
                 .hasMatch(),
             qPrintable(quiet.out));
    QCOMPARE(quiet.err, QString());
}

void TestScaling::eachCountStoredAsARound()
{
    // A digit count of its own, so that no other function's rounds are read.
    const Outcome outcome = run(QStringLiteral("-d 101 --json"), SteadyCompute(4));
    QCOMPARE(outcome.status, 0);
    const QJsonArray counts = Counts(outcome.json());
    QString problem;
    const std::vector<StoredRound> rounds =
        ResultsDatabase(ResultsDatabase::userFileName(), ResultsDatabase::Access::ReadOnly)
            .newestRounds(100, problem, {101, std::nullopt});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(qsizetype(rounds.size()), counts.size());
    for (qsizetype k = 0; k < counts.size(); ++k) {
        const StoredRound &round = rounds[std::size_t(counts.size() - 1 - k)]; // newest first
        const QJsonValue count = counts[k];
        QCOMPARE(round.workers, count[QStringLiteral("workers")].toInt());
        QVERIFY(round.pinned);
        QCOMPARE(qsizetype(round.results.size()),
                 count[QStringLiteral("runs")].toInt() * count[QStringLiteral("workers")].toInt());
        QVERIFY(qFuzzyCompare(round.meanSeconds.value_or(0),
                              count[QStringLiteral("mean_seconds")].toDouble()));
    }
}

void TestScaling::interruptReportsWhatFinished()
{
    // The interrupt comes after two runs: the count under way ends, and no other begins.
    std::atomic<int> runs{0};
    QTimer interrupter;
    const Outcome outcome = run(
        QStringLiteral("-d 100 --json --no-history"),
        [&runs](PiEngine &engine, std::int32_t n, std::string &digits) {
            QThread::msleep(4);
            engine.ComputePi(n, digits);
            ++runs;
        },
        [&](ScalingCommand &command) {
            interrupter.setInterval(1);
            QObject::connect(&interrupter, &QTimer::timeout, [&runs, &interrupter, &command] {
                if (runs.load() >= 2) {
                    command.interrupt(SIGINT);
                    interrupter.stop();
                }
            });
            interrupter.start();
        });
    QCOMPARE(outcome.status, 130);
    const QJsonDocument document = outcome.json();
    QCOMPARE(document[QStringLiteral("interrupted")].toString(), QStringLiteral("SIGINT"));
    QCOMPARE(document[QStringLiteral("exit_status")].toInt(), 130);
    const QJsonArray counts = Counts(document);
    QVERIFY(!counts.isEmpty());
    // A count needs three runs to settle: the one under way did not.
    QCOMPARE(counts.last()[QStringLiteral("settled")].toBool(), false);
    QVERIFY(counts[0][QStringLiteral("runs")].toInt() >= 1);
}

QTEST_GUILESS_MAIN(TestScaling)
#include "tst_scaling.moc"
