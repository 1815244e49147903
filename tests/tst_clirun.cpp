#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/ConditionsReport.h"
#include "cli/JsonReport.h"
#include "cli/WorkerPlacement.h"
#include "env/CpuDirectory.h"
#include "env/CpuTopology.h"
#include "runs/ResultCheck.h"
#include "tests/TestFiles.h"

#include "tests/ThreadNice.h"

#include <QtTest>

#include <atomic>
#include <csignal>
#include <sched.h>

// nolvak-cli driven in-process, with the workers' computation replaced where a fault is needed.
class TestCliRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void corruptedDigitIsWrongAndNamesCpu();
    void stabilityRunStopsAtFirstWrongResult();
    void keepGoingCountsWrongResultsPerCpu();
    void failedRunGivesReason();
    void interruptStopsWorkersAndReportsWhatFinished();
    void disturbedWorkerReported();
    void conditionsOfHybridLaptopOnBattery();
    void clockRangeAndThrottlingInEnglish_data();
    void clockRangeAndThrottlingInEnglish();
    void powerSavingPolicyUnknownWithoutCpufreq_data();
    void powerSavingPolicyUnknownWithoutCpufreq();
    void jsonSecondsHaveDecimalPoint_data();
    void jsonSecondsHaveDecimalPoint();
    void otherCountsCheckAgreement_data();
    void otherCountsCheckAgreement();
    void priorityReportedIsTheOneInForce();

private:
    struct Outcome
    {
        int status = -1;
        QString out;
        QString err;
    };
    // machineRoot: where the run reads the machine's kernel files, a fixture tree or "/".
    Outcome run(const QString &line, const WorkerSlot::Compute &compute = {},
                const std::function<void(CliRun &)> &during = {},
                const QString &machineRoot = QStringLiteral("/"));
    QTemporaryDir m_dataHome;
};

namespace {

constexpr quint32 Crc8K = 2'940'059'114u;

void Compute(PiEngine &engine, std::int32_t digitCount, std::string &digits)
{
    engine.ComputePi(digitCount, digits);
}

// A digit changed in place, as a processor that miscalculates would leave it.
void CorruptDigit(std::string &digits)
{
    char &digit = digits.at(100);
    digit = digit == '0' ? '1' : '0';
}

} // namespace

// Every run stores its results: in a folder of the test's own, not in the user's database.
void TestCliRun::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

TestCliRun::Outcome TestCliRun::run(const QString &line, const WorkerSlot::Compute &compute,
                                    const std::function<void(CliRun &)> &during,
                                    const QString &machineRoot)
{
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{QStringLiteral("nolvak-cli")} +
                                                      line.split(u' ', Qt::SkipEmptyParts));
    if (!parsed.options)
        qFatal("%s", qPrintable(parsed.message));
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    SystemFacts facts;
    facts.PhysicalCore = 2;
    // A fixture tree's cores are all usable; its CPU numbers must exist here only where pinned.
    const std::vector<int> coreCpus = machineRoot == QStringLiteral("/")
                                          ? UsableCoreCpus()
                                          : PhysicalCoreCpus(CpuDirectory(machineRoot));
    CliRun cli(*parsed.options, {out, err, false}, facts, coreCpus, machineRoot);
    if (compute)
        cli.setCompute(compute);
    if (during)
        during(cli);
    Outcome outcome;
    outcome.status = cli.exec();
    outcome.out = QString::fromUtf8(out.data());
    outcome.err = QString::fromUtf8(err.data());
    return outcome;
}

void TestCliRun::corruptedDigitIsWrongAndNamesCpu()
{
    const int cpu = UsableCoreCpus().at(0);
    const Outcome outcome = run(QStringLiteral("-w 1 --pin"),
                                [](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    Compute(engine, n, digits);
                                    CorruptDigit(digits);
                                });
    QCOMPARE(outcome.status, 2);
    const QString expected = QStringLiteral("worker 1: ");
    const QStringList lines = outcome.out.split(u'\n');
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString &l) { return l.startsWith(expected); });
    QVERIFY2(line != lines.end(), qPrintable(outcome.out));
    QVERIFY2(line->contains(QStringLiteral(", wrong (expected %1), cpu %2").arg(Crc8K).arg(cpu)),
             qPrintable(*line));
    QVERIFY(!line->contains(QString::number(Crc8K) + QStringLiteral(", wrong")));
}

void TestCliRun::stabilityRunStopsAtFirstWrongResult()
{
    std::atomic<int> runs{0};
    const Outcome outcome = run(QStringLiteral("-w 1 -r 5"),
                                [&runs](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    Compute(engine, n, digits);
                                    if (++runs == 2)
                                        CorruptDigit(digits);
                                });
    QCOMPARE(outcome.status, 2);
    QCOMPARE(runs.load(), 2);
    // Only the wrong result has a line of its own.
    QVERIFY(!outcome.out.contains(QStringLiteral("run 1")));
    QVERIFY2(QRegularExpression(QStringLiteral("\nrun 2, worker 1: [0-9.]+ s, crc32 [0-9]+, wrong "
                                               "\\(expected %1\\), cpu [0-9]+\n")
                                    .arg(Crc8K))
                 .match(outcome.out)
                 .hasMatch(),
             qPrintable(outcome.out));
    QVERIFY(!outcome.out.contains(QStringLiteral("run 3")));
    QVERIFY(outcome.out.contains(QStringLiteral("\nruns: 2\n")));
    QVERIFY(outcome.out.contains(QStringLiteral("\nended by: wrong or failed result\n")));
}

void TestCliRun::keepGoingCountsWrongResultsPerCpu()
{
    const std::vector<int> cpus = UsableCoreCpus();
    if (cpus.size() < 2)
        QSKIP("needs two physical cores to pin to");
    // Worker 2's core miscalculates every other run.
    std::atomic<int> secondWorkerRuns{0};
    const Outcome outcome = run(QStringLiteral("-w 2 --pin -r 4 --keep-going"),
                                [&](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    Compute(engine, n, digits);
                                    if (sched_getcpu() == cpus[1] && ++secondWorkerRuns % 2 == 0)
                                        CorruptDigit(digits);
                                });
    QCOMPARE(outcome.status, 2);
    QVERIFY(outcome.out.contains(QStringLiteral("\nruns: 4\n")));
    QVERIFY2(outcome.out.contains(QStringLiteral("\nwrong results: cpu %1: 2\n").arg(cpus[1])),
             qPrintable(outcome.out));
    QVERIFY(outcome.out.contains(QStringLiteral("\nfastest: ")));
    QVERIFY(outcome.out.contains(QStringLiteral("\nslowest: ")));
    QVERIFY(outcome.out.endsWith(u'\n'));
    QVERIFY(outcome.out.section(u'\n', -2, -2).startsWith(QStringLiteral("mean time: ")));
}

void TestCliRun::failedRunGivesReason()
{
    const Outcome tooMany = run(QStringLiteral("-w 1 -d 40000000 -q"));
    QCOMPARE(tooMany.status, 3);
    QCOMPARE(tooMany.out, QString()); // no result, so no mean time
    QVERIFY2(tooMany.err.contains(QStringLiteral("worker 1: failed, too many digits")),
             qPrintable(tooMany.err));

    const Outcome noMemory =
        run(QStringLiteral("-w 2"),
            [](PiEngine &, std::int32_t, std::string &) { throw std::bad_alloc(); });
    QCOMPARE(noMemory.status, 3);
    QCOMPARE(noMemory.out.count(QStringLiteral(": failed, out of memory")), 2);
}

void TestCliRun::interruptStopsWorkersAndReportsWhatFinished()
{
    // The first worker to begin computes; the other holds until a stop reaches its engine, and
    // the interrupt comes a little after the first has finished, once its result is handed over.
    std::atomic<int> begun{0};
    std::atomic<bool> firstDone{false};
    QTimer interrupter;
    const Outcome outcome = run(
        QStringLiteral("-w 2 --json"),
        [&](PiEngine &engine, std::int32_t n, std::string &digits) {
            if (begun++ == 0) {
                Compute(engine, n, digits);
                firstDone = true;
                return;
            }
            while (!engine.StopFlag)
                QThread::msleep(5);
            Compute(engine, n, digits); // stopped before its first pass
        },
        [&](CliRun &cli) {
            interrupter.setInterval(20);
            QObject::connect(&interrupter, &QTimer::timeout, [&] {
                if (firstDone && !interrupter.isSingleShot()) {
                    interrupter.setSingleShot(true);
                    interrupter.start(200);
                } else if (interrupter.isSingleShot()) {
                    cli.interrupt(SIGINT);
                }
            });
            interrupter.start();
        });
    QCOMPARE(outcome.status, 130);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(outcome.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document[QStringLiteral("interrupted")].toString(), QStringLiteral("SIGINT"));
    QCOMPARE(document[QStringLiteral("exit_status")].toInt(), 130);
    const QJsonArray results =
        document[QStringLiteral("runs")][0][QStringLiteral("results")].toArray();
    QCOMPARE(results.size(), 2);
    QStringList statuses;
    for (const QJsonValue &result : results) {
        statuses << result[QStringLiteral("status")].toString();
        if (statuses.constLast() == QStringLiteral("finished"))
            QCOMPARE(result[QStringLiteral("verdict")].toString(), QStringLiteral("correct"));
        else
            QVERIFY(result[QStringLiteral("seconds")].isNull());
    }
    statuses.sort();
    QCOMPARE(statuses, QStringList({QStringLiteral("finished"), QStringLiteral("interrupted")}));
    QCOMPARE(document[QStringLiteral("summary")][QStringLiteral("finished")].toInt(), 1);
}

void TestCliRun::disturbedWorkerReported()
{
    // Sleeping inside its timed span, the worker gets far less than its share of the processor.
    const auto sleepy = [](PiEngine &engine, std::int32_t n, std::string &digits) {
        QThread::msleep(200);
        Compute(engine, n, digits);
    };
    const Outcome text = run(QStringLiteral("-w 1 -d 1000"), sleepy);
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype worker = lines.indexOf(QRegularExpression(QStringLiteral("worker 1: .*")));
    QVERIFY2(worker >= 0 && worker + 1 < lines.size(), qPrintable(text.out));
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^disturbed: worker 1, cpu share \\d+ %, \\d+ involuntary switches$"))
            .match(lines[worker + 1])
            .hasMatch(),
        qPrintable(lines[worker + 1]));
    QVERIFY2(lines.contains(QStringLiteral("not comparable: worker 1 was disturbed")),
             qPrintable(text.out));

    const Outcome json = run(QStringLiteral("-w 1 -d 1000 --json"), sleepy);
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8());
    const QJsonValue result = document[QStringLiteral("runs")][0][QStringLiteral("results")][0];
    QVERIFY(result[QStringLiteral("cpu_share")].toDouble(1) < 0.95);
    QVERIFY(result[QStringLiteral("involuntary_switches")].isDouble());
    QCOMPARE(result[QStringLiteral("disturbed")].toBool(), true);
    QVERIFY(document[QStringLiteral("not_comparable")].toArray().contains(
        QJsonObject{{QStringLiteral("reason"), QStringLiteral("disturbed_worker")},
                    {QStringLiteral("worker"), 1}}));
}

void TestCliRun::conditionsOfHybridLaptopOnBattery()
{
    // The fixture laptop: two fast cores (CPUs 0 and 2) beside slow ones, the governor saving
    // power, on battery, 96 °C; its kernel files know none of this process's threads, so the
    // worker's processor and its clock come from where the worker ran.
    const QString laptop = TestDataPath(QStringLiteral("conditions-intel-laptop"));
    const Outcome text = run(QStringLiteral("-w 1"), {}, {}, laptop);
    QCOMPARE(text.status, 0);
    QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // Whether this machine's own load disturbed the worker is not the fixture's to tell.
    lines.removeIf([](const QString &line) {
        return line.startsWith(QStringLiteral("not comparable: worker "));
    });
    for (QString &line : lines)
        line.remove(QStringLiteral("; worker 1 was disturbed"));
    // Pinned to the first fast core.
    QVERIFY2(lines.indexOf(QRegularExpression(QStringLiteral("^worker 1: .*, correct, cpu 0$"))) >=
                 0,
             qPrintable(text.out));
    const qsizetype first = lines.indexOf(QStringLiteral("governor: powersave"));
    QVERIFY2(first > 0, qPrintable(text.out));
    QCOMPARE(lines.mid(first), (QStringList{
                                   "governor: powersave",
                                   "clock range: 1.30 GHz",
                                   "highest temperature: 96 C",
                                   "throttling: none",
                                   "power: battery",
                                   "load before start: 0.3",
                                   "worker cpus: worker 1 on 0",
                                   "not comparable: the governor saves power",
                                   "not comparable: on battery",
                                   "compared: not comparable: the governor saves power; on battery",
                               }) << lines.constLast());
    QVERIFY(lines.constLast().startsWith(QStringLiteral("mean time: ")));

    const Outcome json = run(QStringLiteral("-w 1 --json"), {}, {}, laptop);
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8());
    QCOMPARE(
        document[QStringLiteral("runs")][0][QStringLiteral("results")][0][QStringLiteral("cpu")]
            .toInt(-1),
        0);
    const QJsonValue conditions = document[QStringLiteral("conditions")];
    QCOMPARE(conditions[QStringLiteral("governors")].toArray(),
             QJsonArray{QStringLiteral("powersave")});
    QCOMPARE(conditions[QStringLiteral("power")].toString(), QStringLiteral("battery"));
    QCOMPARE(conditions[QStringLiteral("highest_temperature_celsius")].toDouble(), 95.6);
    QCOMPARE(conditions[QStringLiteral("throttle_events")].toInt(-1), 0);
    QCOMPARE(conditions[QStringLiteral("lowest_clock_khz")].toInt(-1), 1300000);
    const QJsonArray workerCpus = conditions[QStringLiteral("worker_cpus")].toArray();
    QCOMPARE(workerCpus.size(), 1);
    QCOMPARE(workerCpus[0].toArray(), QJsonArray{0});
    QStringList reasons;
    for (const QJsonValue &reason : document[QStringLiteral("not_comparable")].toArray())
        reasons << reason[QStringLiteral("reason")].toString();
    reasons.removeAll(QStringLiteral("disturbed_worker"));
    QCOMPARE(reasons, (QStringList{"power_saving_policy", "battery"}));
}

// The window's rules in nolvak-cli's words: a hyphen, a decimal point whatever the locale.
void TestCliRun::clockRangeAndThrottlingInEnglish_data()
{
    QTest::addColumn<qint64>("throttleEvents");
    QTest::addColumn<QString>("throttling");
    QTest::newRow("one event") << qint64(1) << "throttling: 1 event";
    QTest::newRow("events") << qint64(12) << "throttling: 12 events";
}

void TestCliRun::clockRangeAndThrottlingInEnglish()
{
    QFETCH(qint64, throttleEvents);
    QFETCH(QString, throttling);
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    RunConditions conditions;
    conditions.LowestClockKhz = 3200000;
    conditions.HighestClockKhz = 3612000;
    conditions.ThrottleEvents = throttleEvents;
    const QStringList lines = ConditionLines(conditions, {});
    QLocale::setDefault(before);
    QVERIFY2(lines.contains(QStringLiteral("clock range: 3.20-3.61 GHz")),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(throttling), qPrintable(lines.join(u'\n')));
}

void TestCliRun::powerSavingPolicyUnknownWithoutCpufreq_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QJsonValue>("expected");
    QTest::newRow("powersave governor") << "conditions-intel-laptop" << QJsonValue(true);
    QTest::newRow("performance governor") << "conditions-amd-desktop" << QJsonValue(false);
    QTest::newRow("no cpufreq, as in a virtual machine")
        << "conditions-vm" << QJsonValue(QJsonValue::Null);
}

void TestCliRun::powerSavingPolicyUnknownWithoutCpufreq()
{
    QFETCH(QString, tree);
    QFETCH(QJsonValue, expected);
    const Outcome json = run(QStringLiteral("-w 1 -d 1000 --json"), {}, {}, TestDataPath(tree));
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8());
    QCOMPARE(document[QStringLiteral("conditions")][QStringLiteral("power_saving_policy")],
             expected);
}

void TestCliRun::jsonSecondsHaveDecimalPoint_data()
{
    QTest::addColumn<double>("elapsedMs");
    QTest::addColumn<QString>("written");
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("whole seconds") << 2000.0 << "2.0";
    QTest::newRow("fraction") << 37.0 << "0.037";
}

// Every seconds value of the document, of the worker, its run and the summary, keeps its decimal
// point, and reads back as the number it was.
void TestCliRun::jsonSecondsHaveDecimalPoint()
{
    QFETCH(double, elapsedMs);
    QFETCH(QString, written);
    WorkerResult result;
    result.worker = 1;
    result.outcome = WorkerResult::Outcome::Finished;
    result.elapsedMs = elapsedMs;
    const std::vector<RoundResult> rounds{{1, {result}}};
    const QByteArray json = JsonReport({}, rounds, Summarize(rounds), {}, {}, {}, {}, 0, 0);

    static const QRegularExpression secondsLine(QStringLiteral(R"re("(\w*seconds)": ([^,\n]*))re"));
    QStringList keys;
    for (const QRegularExpressionMatch &match : secondsLine.globalMatch(QString::fromUtf8(json))) {
        keys << match.captured(1);
        QCOMPARE(match.captured(2), written);
    }
    keys.sort();
    QCOMPARE(keys, (QStringList{"fastest_seconds", "mean_seconds", "mean_seconds", "seconds",
                                "slowest_seconds"}));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonValue run = document[QStringLiteral("runs")][0];
    QCOMPARE(run[QStringLiteral("results")][0][QStringLiteral("seconds")].toDouble(-1),
             elapsedMs / 1000);
    QCOMPARE(run[QStringLiteral("mean_seconds")].toDouble(-1), elapsedMs / 1000);
    QCOMPARE(document[QStringLiteral("summary")][QStringLiteral("slowest_seconds")].toDouble(-1),
             elapsedMs / 1000);
}

void TestCliRun::otherCountsCheckAgreement_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("corrupted"); // how many of the first workers to begin miscalculate
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<int>("wrong");
    QTest::addColumn<int>("disagreeing");
    QTest::newRow("all agree") << 3 << 0 << 0 << 3 << 0 << 0;
    QTest::newRow("one against two") << 3 << 1 << 2 << 2 << 1 << 0;
    QTest::newRow("one against five, beyond four workers") << 6 << 1 << 2 << 5 << 1 << 0;
    QTest::newRow("two that differ") << 2 << 1 << 2 << 0 << 0 << 2;
}

void TestCliRun::otherCountsCheckAgreement()
{
    // 1,000 decimals has no known CRC-32; the workers check one another.
    QFETCH(int, workers);
    QFETCH(int, corrupted);
    QFETCH(int, status);
    QFETCH(int, unchecked);
    QFETCH(int, wrong);
    QFETCH(int, disagreeing);
    std::atomic<int> begun{0};
    const Outcome outcome = run(QStringLiteral("-d 1000 -w %1").arg(workers),
                                [&](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    Compute(engine, n, digits);
                                    if (begun++ < corrupted)
                                        CorruptDigit(digits);
                                });
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.out.count(QStringLiteral(", unchecked")), unchecked);
    QCOMPARE(outcome.out.count(QStringLiteral(", wrong (expected ")), wrong);
    QCOMPARE(outcome.out.count(QStringLiteral(", disagreeing")), disagreeing);
}

// -p high by a user who may not raise a thread above normal runs at normal: the report says so
// rather than name the level asked for. Whether this user may is asked of the kernel here directly.
void TestCliRun::priorityReportedIsTheOneInForce()
{
    const bool mayRaise = MayRaiseThreadTo(NiceValueOf(ThreadPriority::tpHigher));
    const QString inForce = mayRaise ? QStringLiteral("high") : QStringLiteral("normal");
    const Outcome text = run(QStringLiteral("-d 50 -p high"));
    QCOMPARE(text.status, 0);
    QVERIFY2(text.out.split(u'\n').contains(
                 mayRaise ? QStringLiteral("priority: high")
                          : QStringLiteral("priority: normal (high not allowed for this user)")),
             qPrintable(text.out));
    const Outcome json = run(QStringLiteral("-d 50 -p high --json"));
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(document[QStringLiteral("priority")].toString(), inForce);
    QCOMPARE(document[QStringLiteral("priority_requested")].toString(), QStringLiteral("high"));
    // Lowering is always allowed.
    const Outcome low = run(QStringLiteral("-d 50 -p low"));
    QVERIFY(low.out.split(u'\n').contains(QStringLiteral("priority: low")));
}

QTEST_GUILESS_MAIN(TestCliRun)
#include "tst_clirun.moc"
