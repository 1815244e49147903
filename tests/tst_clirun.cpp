/*
 * Checks the exit status, text report and JSON document that come back when whole argument lines
 * are handed to RunCli. Most tests go through the static run() and inject their fault as a compute
 * callback that wraps the true computation: it corrupts a digit, sleeps, throws, or holds until
 * stopped. The callbacks run on worker threads, so the counters they share with the test are
 * atomics captured by reference and have to stay alive for the whole of run(). Two tests skip the
 * run and pass hand-built values straight to ConditionLines and JsonReport. The data folder is
 * redirected before the first run, since the runs store what they find.
 */
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/ConditionsReport.h"
#include "cli/JsonReport.h"
#include "cli/WorkerPlacement.h"
#include "runs/ResultCheck.h"
#include "tests/InProcessCli.h"
#include "tests/TestFiles.h"

#include "tests/ThreadNice.h"

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <numeric>
#include <sched.h>

// nolvak-cli driven in-process, with the workers' computation replaced where a fault is needed.
class TestCliRun : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the first test, and a slot ending in _data just before the
    // slot whose name it extends, to fill the rows that QFETCH reads there. A new test has to be
    // declared among these slots to be run at all.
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
    void statisticsRecomputedFromTheRuns_data();
    void statisticsRecomputedFromTheRuns();
    void stabilityRunText_data();
    void stabilityRunText();
    void untilStableRepeatsDisturbedRunsWithinItsCap();

private:
    using Outcome = CliOutcome;
    // machineRoot: where the run reads the machine's kernel files, a fixture tree or "/".
    static Outcome run(const QString &line, const WorkerSlot::Compute &compute = {},
                       const std::function<void(CliRun &)> &during = {},
                       const QString &machineRoot = QStringLiteral("/"));
    // The folder is deleted together with this object, so it is a member and not a local of
    // initTestCase: the runs of all later tests still write to it.
    QTemporaryDir m_dataHome;
};

namespace {

// The CRC-32 that the report names as expected when the line has no -d. It belongs to the default
// number of digits and has to change with it.
constexpr quint32 Crc8K = 2'940'059'114u;

// The true computation, for the callbacks to call before or after the fault they add. The engine
// fills digits here, so CorruptDigit has to come after it.
void Compute(PiEngine &engine, std::int32_t digitCount, std::string &digits)
{
    engine.ComputePi(digitCount, digits);
}

// A digit changed in place, as a processor that miscalculates would leave it.
void CorruptDigit(std::string &digits)
{
    // at() throws if there are fewer than 101 characters, so tests that corrupt a digit need a run
    // longer than that.
    char &digit = digits.at(100);
    // The character changes whatever it was: '7' becomes '0', and '0' becomes '1'. Writing a fixed
    // digit would now and then leave the result correct.
    digit = digit == '0' ? '1' : '0';
}

// Computes, sleeping first for as many milliseconds as sleeps gives for this call (counted from 0
// over every worker and round), so that chosen runs take longer.
WorkerSlot::Compute SleepingCompute(const QList<int> &sleeps, std::atomic<int> &calls)
{
    // The list is copied into the callback, but the counter is the caller's and has to outlive the
    // run. Raising the atomic gives concurrent workers different indexes, and an index past the
    // end of the list means no sleep: with {0, 0, 150} the third call sleeps 150 ms and the fourth
    // not at all.
    return [sleeps, &calls](PiEngine &engine, std::int32_t n, std::string &digits) {
        QThread::msleep(sleeps.value(calls++, 0));
        Compute(engine, n, digits);
    };
}

// A plain recomputation of what RunStatistics gives, to check the report against.
struct Recomputed
{
    double mean = 0;
    double median = 0;
    double fastest = 0;
    double slowest = 0;
    double deviation = 0;
    // The deviation as a percentage of the mean; the fields above it are in seconds.
    double variation = 0;
};

// Takes a copy because sorting reorders it. It has to hold at least one value, as front() and
// back() are undefined on an empty vector.
Recomputed Recompute(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    Recomputed figures;
    figures.fastest = seconds.front();
    figures.slowest = seconds.back();
    // An odd count has a middle value, an even one takes the mean of the two around the middle: 1,
    // 2, 4 gives 2, and 1, 2, 4, 9 gives (2 + 4) / 2 = 3.
    figures.median = n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    // The start value sets the type of the sum: with 0 in place of 0.0 the seconds would be added
    // up as integers and lose their fractions.
    figures.mean = std::accumulate(seconds.begin(), seconds.end(), 0.0) / double(n);
    double squares = 0;
    for (const double value : seconds)
        squares += (value - figures.mean) * (value - figures.mean);
    // The sample deviation, which divides by n - 1. For 1, 2, 3 the squares add up to 2, so the
    // deviation is 1 and the variation 50 %. A single value would divide by zero and is given no
    // deviation instead.
    figures.deviation = n > 1 ? std::sqrt(squares / double(n - 1)) : 0;
    figures.variation = figures.mean > 0 ? figures.deviation / figures.mean * 100 : 0;
    return figures;
}

// Equality up to rounding, since adding the same seconds in another order can change the last bits
// of a sum. The tolerance is absolute up to 1 and relative above it: 1e-9 for 0.037, but 5e-8 for
// 50.
bool Near(double reported, double recomputed)
{
    return std::abs(reported - recomputed) <= 1e-9 * std::max(1.0, std::abs(recomputed));
}

// The figures of a statistics object against those recomputed from seconds.
void CompareSpread(const QJsonValue &spread, const std::vector<double> &seconds)
{
    // A failing check in this helper returns from the helper alone. The failure is recorded, but
    // the calling test carries on with its next line.
    const Recomputed figures = Recompute(seconds);
    QCOMPARE(spread[QStringLiteral("count")].toInt(), static_cast<int>(seconds.size()));
    const std::pair<const char *, double> expected[] = {
        {"mean_seconds", figures.mean},
        {"median_seconds", figures.median},
        {"fastest_seconds", figures.fastest},
        {"slowest_seconds", figures.slowest},
        {"standard_deviation_seconds", figures.deviation},
        {"variation_percent", figures.variation},
    };
    for (const auto &[key, value] : expected) {
        // A missing or null figure reads as -1, which none of these figures can be. With the usual
        // default of 0 it would pass for the deviation of a single run.
        const double reported = spread[QLatin1String(key)].toDouble(-1);
        QVERIFY2(Near(reported, value),
                 qPrintable(QStringLiteral("%1: %2, not %3").arg(key).arg(reported).arg(value)));
    }
}

} // namespace

// Every run stores its results: in a folder of the test's own, not in the user's database.
void TestCliRun::initTestCase()
{
    // When this check fails, Qt Test runs none of the tests, so no run starts without a folder to
    // store into.
    QVERIFY(m_dataHome.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

TestCliRun::Outcome TestCliRun::run(const QString &line, const WorkerSlot::Compute &compute,
                                    const std::function<void(CliRun &)> &during,
                                    const QString &machineRoot)
{
    // The line is cut at spaces and nothing is unquoted, so an argument can't contain a space
    // itself. Empty parts are dropped, which lets tests append options freely.
    return RunCli(line.split(u' ', Qt::SkipEmptyParts), compute, during, machineRoot);
}

void TestCliRun::corruptedDigitIsWrongAndNamesCpu()
{
    // The one pinned worker is expected on the first of these CPUs, so the report's cpu can be
    // foretold.
    const int cpu = UsableCoreCpus().at(0);
    const Outcome outcome = run(QStringLiteral("-w 1 --pin"),
                                [](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    Compute(engine, n, digits);
                                    CorruptDigit(digits);
                                });
    // These tests expect status 2 for wrong or disagreeing results, 3 for a worker that failed,
    // 130 for SIGINT and 0 otherwise.
    QCOMPARE(outcome.status, 2);
    const QString expected = QStringLiteral("worker 1: ");
    const QStringList lines = outcome.out.split(u'\n');
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString &l) { return l.startsWith(expected); });
    // Has to come before the iterator is used: without a worker line it is the end and can't be
    // dereferenced.
    QVERIFY2(line != lines.end(), qPrintable(outcome.out));
    QVERIFY2(line->contains(QStringLiteral(", wrong (expected %1), cpu %2").arg(Crc8K).arg(cpu)),
             qPrintable(*line));
    // The CRC-32 found stands just before the verdict. Were it the expected one, the line would
    // call a matching result wrong.
    QVERIFY(!line->contains(QString::number(Crc8K) + QStringLiteral(", wrong")));
}

void TestCliRun::stabilityRunStopsAtFirstWrongResult()
{
    std::atomic<int> runs{0};
    const Outcome outcome = run(QStringLiteral("-w 1 -r 5"),
                                [&runs](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    Compute(engine, n, digits);
                                    // Raised once per call, after the computation, so the second
                                    // of the five runs is the one corrupted. That the counter
                                    // still reads 2 afterwards shows that runs 3 to 5 never
                                    // computed.
                                    if (++runs == 2)
                                        CorruptDigit(digits);
                                });
    QCOMPARE(outcome.status, 2);
    QCOMPARE(runs.load(), 2);
    // Only the wrong result has a line of its own.
    QVERIFY(!outcome.out.contains(QStringLiteral("run 1")));
    // The line breaks at both ends make the pattern cover the whole line, so nothing may stand
    // before the run number or after the cpu.
    QVERIFY2(QRegularExpression(QStringLiteral("\nrun 2, worker 1: [0-9.]+ s, crc32 [0-9]+, wrong "
                                               "\\(expected %1\\), cpu [0-9]+\n")
                                    .arg(Crc8K))
                 .match(outcome.out)
                 .hasMatch(),
             qPrintable(outcome.out));
    QVERIFY(!outcome.out.contains(QStringLiteral("run 3")));
    // The run that ended the test counts as a run too.
    QVERIFY(outcome.out.contains(QStringLiteral("\nruns: 2\n")));
    QVERIFY(outcome.out.contains(QStringLiteral("\nended by: wrong or failed result\n")));
}

void TestCliRun::keepGoingCountsWrongResultsPerCpu()
{
    const std::vector<int> cpus = UsableCoreCpus();
    // With one core there is no second worker on a core of its own, and cpus[1] would be out of
    // range.
    if (cpus.size() < 2)
        QSKIP("needs two physical cores to pin to");
    // Worker 2's core miscalculates every other run.
    std::atomic<int> secondWorkerRuns{0};
    const Outcome outcome = run(QStringLiteral("-w 2 --pin -r 4 --keep-going"),
                                [&](PiEngine &engine, std::int32_t n, std::string &digits) {
                                    Compute(engine, n, digits);
                                    // The CPU is tested first, so the counter rises only for runs
                                    // on the second core; pinning keeps worker 2 there. Of its
                                    // four runs the 2nd and 4th are corrupted, which gives the two
                                    // wrong results expected below, both on that CPU.
                                    if (sched_getcpu() == cpus[1] && ++secondWorkerRuns % 2 == 0)
                                        CorruptDigit(digits);
                                });
    QCOMPARE(outcome.status, 2);
    // All four runs are made although the second already has a wrong result.
    QVERIFY(outcome.out.contains(QStringLiteral("\nruns: 4\n")));
    QVERIFY2(outcome.out.contains(QStringLiteral("\nwrong results: 2 (cpu %1: 2)\n").arg(cpus[1])),
             qPrintable(outcome.out));
    QVERIFY(outcome.out.contains(QStringLiteral("\nfastest: ")));
    QVERIFY(outcome.out.contains(QStringLiteral("\nslowest: ")));
    QVERIFY(outcome.out.endsWith(u'\n'));
    // The text ends in a line break, so the part after the last one is empty and the last line is
    // the part before it, number -2.
    QVERIFY(outcome.out.section(u'\n', -2, -2).startsWith(QStringLiteral("mean time: ")));
}

void TestCliRun::failedRunGivesReason()
{
    // With -q the reason has to come out on the error stream, while standard output stays empty
    // even for a failure.
    const Outcome tooMany = run(QStringLiteral("-w 1 -d 40000000 -q"));
    QCOMPARE(tooMany.status, 3);
    QCOMPARE(tooMany.out, QString()); // no result, so no mean time
    QVERIFY2(tooMany.err.contains(QStringLiteral("worker 1: failed, too many digits")),
             qPrintable(tooMany.err));

    // An exception thrown in a worker becomes that worker's failure and doesn't end the program.
    // Both workers throw, so the reason has to appear twice.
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
    // Set by a worker thread and read by the timer's handler, hence atomic.
    std::atomic<bool> firstDone{false};
    QTimer interrupter;
    const Outcome outcome = run(
        QStringLiteral("-w 2 --json"),
        [&](PiEngine &engine, std::int32_t n, std::string &digits) {
            // The increment hands out 0 once, so exactly one worker takes this branch, whichever
            // gets here first.
            if (begun++ == 0) {
                Compute(engine, n, digits);
                firstDone = true;
                return;
            }
            // The test relies on the interrupt raising this flag: if the stop didn't reach the
            // engine, this worker would wait for ever.
            while (!engine.StopFlag)
                QThread::msleep(5);
            Compute(engine, n, digits); // stopped before its first pass
        },
        [&](CliRun &cli) {
            // The timer works in two phases. It first looks every 20 ms whether the first worker
            // is done, then becomes single-shot and waits 200 ms more.
            interrupter.setInterval(20);
            QObject::connect(&interrupter, &QTimer::timeout, [&] {
                // Whether the timer is single-shot also serves as the record of the phase. A
                // single-shot timer fires once, so the interrupt is sent once.
                if (firstDone && !interrupter.isSingleShot()) {
                    interrupter.setSingleShot(true);
                    interrupter.start(200);
                } else if (interrupter.isSingleShot()) {
                    cli.interrupt(SIGINT);
                }
            });
            interrupter.start();
        });
    // 128 plus the signal's number, as shells report a process ended by a signal; SIGINT is 2.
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
        // An interrupt must not spoil what was already finished: that worker keeps its verdict,
        // while the stopped one has null for its time, not a partial figure.
        if (statuses.constLast() == QStringLiteral("finished"))
            QCOMPARE(result[QStringLiteral("verdict")].toString(), QStringLiteral("correct"));
        else
            QVERIFY(result[QStringLiteral("seconds")].isNull());
    }
    // Either worker may have been the first to begin, so the two statuses are compared without
    // regard to their order.
    statuses.sort();
    QCOMPARE(statuses, QStringList({QStringLiteral("finished"), QStringLiteral("interrupted")}));
    QCOMPARE(document[QStringLiteral("summary")][QStringLiteral("finished")].toInt(), 1);
}

void TestCliRun::disturbedWorkerReported()
{
    // Sleeping inside its timed span, the worker gets far less than its share of the processor.
    const auto sleepy = [](PiEngine &engine, std::int32_t n, std::string &digits) {
        // Sleep adds to the elapsed time but uses no processor time. Against 200 ms of it,
        // computing 1,000 digits is short, so the share falls well below the limit.
        QThread::msleep(200);
        Compute(engine, n, digits);
    };
    const Outcome text = run(QStringLiteral("-w 1 -d 1000"), sleepy);
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // With a pattern, indexOf wants the whole line to match. The line found is needed for its
    // position: the disturbed line has to follow it directly.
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
    // A missing share reads as 1, an undisturbed worker, and so fails the check.
    QVERIFY(result[QStringLiteral("cpu_share")].toDouble(1) < 0.95);
    QVERIFY(result[QStringLiteral("involuntary_switches")].isDouble());
    QCOMPARE(result[QStringLiteral("disturbed")].toBool(), true);
    // Objects are compared whole, so the reason may carry the worker's number and nothing else.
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
    // Compares everything from the governor to the end, so an extra or misplaced line fails too.
    // The mean time differs from run to run, so the actual last line is put into the expected list
    // and its beginning is checked separately.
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
    // CPU 0 is the expected answer and also what toInt() gives for a missing value, hence the
    // default of -1.
    QCOMPARE(
        document[QStringLiteral("runs")][0][QStringLiteral("results")][0][QStringLiteral("cpu")]
            .toInt(-1),
        0);
    const QJsonValue conditions = document[QStringLiteral("conditions")];
    QCOMPARE(conditions[QStringLiteral("governors")].toArray(),
             QJsonArray{QStringLiteral("powersave")});
    QCOMPARE(conditions[QStringLiteral("power")].toString(), QStringLiteral("battery"));
    // The document keeps the tenth of a degree that the text rounds away: 95.6 here, 96 C there.
    QCOMPARE(conditions[QStringLiteral("highest_temperature_celsius")].toDouble(), 95.6);
    QCOMPARE(conditions[QStringLiteral("throttle_events")].toInt(-1), 0);
    QCOMPARE(conditions[QStringLiteral("lowest_clock_khz")].toInt(-1), 1300000);
    const QJsonArray workerCpus = conditions[QStringLiteral("worker_cpus")].toArray();
    QCOMPARE(workerCpus.size(), 1);
    QCOMPARE(workerCpus[0].toArray(), QJsonArray{0});
    QStringList reasons;
    for (const QJsonValue &reason : document[QStringLiteral("not_comparable")].toArray())
        reasons << reason[QStringLiteral("reason")].toString();
    // Dropped for the same reason as the line about the worker in the text: it depends on this
    // machine's load.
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
    // Holds the default locale in force now, to be put back below.
    const QLocale before;
    // German writes a decimal comma, so a report that followed the locale would give 3,20 instead
    // of 3.20.
    QLocale::setDefault(QLocale(QLocale::German));
    RunConditions conditions;
    // Clocks are in kHz and shown in GHz with two decimals: 3200000 is 3.20, and 3612000 is 3.612,
    // shown as 3.61.
    conditions.LowestClockKhz = 3200000;
    conditions.HighestClockKhz = 3612000;
    conditions.ThrottleEvents = throttleEvents;
    const QStringList lines = ConditionLines(conditions, {});
    // Restored before the checks, because a failing QVERIFY returns at once and would leave the
    // later tests running in German.
    QLocale::setDefault(before);
    QVERIFY2(lines.contains(QStringLiteral("clock range: 3.20-3.61 GHz")),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(throttling), qPrintable(lines.join(u'\n')));
}

void TestCliRun::powerSavingPolicyUnknownWithoutCpufreq_data()
{
    QTest::addColumn<QString>("tree");
    // A JSON value rather than a bool, since there are three answers: true, false, and null where
    // the policy can't be known. A missing key is undefined, which doesn't equal null, so the key
    // has to be there.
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
    // Zero and whole numbers are the cases at risk: a plain conversion would write 0 and 2, which
    // some readers take for integers.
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
    // One round with one worker, so its time is also the mean, the fastest and the slowest. That
    // is why a single written form can be expected of all the values.
    const std::vector<RoundResult> rounds{{1, {result}}};
    const QByteArray json = JsonReport({}, rounds, Summarize(rounds), {}, {}, {}, {}, 0, 0);

    // Takes each key ending in "seconds" and its value as raw text up to the comma or line end,
    // since a parsed number no longer shows how it was written. The pattern itself contains a
    // parenthesis followed by a quote, so the raw string needs its own delimiter.
    static const QRegularExpression secondsLine(QStringLiteral(R"re("(\w*seconds)": ([^,\n]*))re"));
    QStringList keys;
    for (const QRegularExpressionMatch &match : secondsLine.globalMatch(QString::fromUtf8(json))) {
        keys << match.captured(1);
        QCOMPARE(match.captured(2), written);
    }
    keys.sort();
    // Makes sure the loop above met all the values and didn't pass by finding none. The mean is
    // there twice, once for the run and once for the summary.
    QCOMPARE(keys, (QStringList{"fastest_seconds", "mean_seconds", "mean_seconds", "seconds",
                                "slowest_seconds"}));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonValue run = document[QStringLiteral("runs")][0];
    // With a default of 0 the row "zero" would pass even if the value were missing.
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
    // The majority decides: two workers agree, so the third is wrong. The two stay unchecked and
    // not correct, as agreement is no proof against a known value.
    QTest::newRow("one against two") << 3 << 1 << 2 << 2 << 1 << 0;
    QTest::newRow("one against five, beyond four workers") << 6 << 1 << 2 << 5 << 1 << 0;
    // One against one leaves no majority to take as expected, so both are disagreeing and neither
    // is wrong; the status is 2 all the same.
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
                                    // Which workers get here first depends on scheduling, so the
                                    // checks below count verdicts and name no worker.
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
    // Either answer is valid, depending on the user's rights on this machine. The expected texts
    // are chosen from it so that the test passes for both kinds of user.
    const bool mayRaise = MayRaiseThreadTo(NiceValueOf(ThreadPriority::tpHigher));
    const QString inForce = mayRaise ? QStringLiteral("high") : QStringLiteral("normal");
    const Outcome text = run(QStringLiteral("-d 50 -p high"));
    QCOMPARE(text.status, 0);
    QVERIFY2(text.out.split(u'\n').contains(
                 mayRaise ? QStringLiteral("priority: high")
                          : QStringLiteral("priority: normal (high not allowed for this user)")),
             qPrintable(text.out));
    const Outcome json = run(QStringLiteral("-d 50 -p high --json"));
    // The text puts both levels into one line; the document keeps the level in force and the one
    // asked for under separate keys.
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(document[QStringLiteral("priority")].toString(), inForce);
    QCOMPARE(document[QStringLiteral("priority_requested")].toString(), QStringLiteral("high"));
    // Lowering is always allowed.
    const Outcome low = run(QStringLiteral("-d 50 -p low"));
    QVERIFY(low.out.split(u'\n').contains(QStringLiteral("priority: low")));
}

// Runs the tests under a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, so its moc output has to be included here; slots may still be defined further down.
QTEST_GUILESS_MAIN(TestCliRun)
#include "tst_clirun.moc"

void TestCliRun::statisticsRecomputedFromTheRuns_data()
{
    QTest::addColumn<QString>("line");
    // Milliseconds by call, warmups included. With one worker, {400, 400} slows just the two
    // warmups, and {0, 0, 150} the third of the five runs.
    QTest::addColumn<QList<int>>("sleeps");
    QTest::addColumn<int>("warmups");
    // The counted runs, which have to agree with -r in the line, as warmups has to with --warmup.
    QTest::addColumn<int>("runs");
    QTest::newRow("one run") << "-w 1" << QList<int>{} << 0 << 1;
    QTest::newRow("equal runs") << "-w 2 -r 3" << QList<int>{} << 0 << 3;
    // Few digits where times are judged: the engine's own time, slow and uneven in a sanitizer
    // build under load, then stays far below the sleeps.
    QTest::newRow("an outlier") << "-w 1 -d 1000 -r 5" << QList<int>{0, 0, 150} << 0 << 5;
    // Slow warmups would be the slowest runs, were they counted.
    QTest::newRow("warmups left out")
        << "-w 1 -d 1000 -r 2 --warmup 2" << QList<int>{400, 400} << 2 << 2;
}

// The document's statistics are those of the runs it holds, and its mean time the mean of their
// means.
void TestCliRun::statisticsRecomputedFromTheRuns()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, sleeps);
    QFETCH(int, warmups);
    QFETCH(int, runs);
    std::atomic<int> calls{0};
    const Outcome outcome = run(line + QStringLiteral(" --json"), SleepingCompute(sleeps, calls));
    QCOMPARE(outcome.status, 0);
    const QJsonDocument document = QJsonDocument::fromJson(outcome.out.toUtf8());
    const QJsonArray runArray = document[QStringLiteral("runs")].toArray();
    QCOMPARE(runArray.size(), runs);
    std::vector<double> means;
    std::map<int, std::vector<double>> workerSeconds;
    std::map<int, int> cpuRuns;
    for (int k = 0; k < runArray.size(); ++k) {
        // Counted runs are numbered from 1 even after warmups, which take no numbers of their own.
        QCOMPARE(runArray[k][QStringLiteral("run")].toInt(), k + 1);
        means.push_back(runArray[k][QStringLiteral("mean_seconds")].toDouble());
        for (const QJsonValue result : runArray[k][QStringLiteral("results")].toArray()) {
            workerSeconds[result[QStringLiteral("worker")].toInt()].push_back(
                result[QStringLiteral("seconds")].toDouble());
            // Counts results and not runs: two workers over three runs add up to 6, spread over
            // the CPUs they ran on.
            ++cpuRuns[result[QStringLiteral("cpu")].toInt()];
        }
    }
    const QJsonValue statistics = document[QStringLiteral("statistics")];
    QCOMPARE(statistics[QStringLiteral("warmup_runs")].toInt(-1), warmups);
    QCOMPARE(statistics[QStringLiteral("disturbed_runs_repeated")].toInt(-1), 0);
    QCOMPARE(statistics[QStringLiteral("ended_by")].toString(), QStringLiteral("runs"));
    const QJsonValue roundMeans = statistics[QStringLiteral("round_means")];
    CompareSpread(roundMeans, means);
    // Compared exactly, without a tolerance: both places have to give the same number.
    QCOMPARE(document[QStringLiteral("summary")][QStringLiteral("mean_seconds")].toDouble(),
             roundMeans[QStringLiteral("mean_seconds")].toDouble());
    const QJsonArray workers = statistics[QStringLiteral("workers")].toArray();
    QCOMPARE(workers.size(), static_cast<qsizetype>(workerSeconds.size()));
    for (const QJsonValue worker : workers)
        CompareSpread(worker, workerSeconds[worker[QStringLiteral("worker")].toInt()]);
    const QJsonArray cpus = statistics[QStringLiteral("cpus")].toArray();
    QCOMPARE(cpus.size(), static_cast<qsizetype>(cpuRuns.size()));
    for (const QJsonValue cpu : cpus)
        QCOMPARE(cpu[QStringLiteral("runs")].toInt(), cpuRuns[cpu[QStringLiteral("cpu")].toInt()]);
    // The outlier moves the mean and the slowest time, not the median; the engine's own time,
    // whatever the build, is in all of them.
    const double slowest = roundMeans[QStringLiteral("slowest_seconds")].toDouble();
    const double fastest = roundMeans[QStringLiteral("fastest_seconds")].toDouble();
    // True for the outlier row alone, the one that sleeps in a counted run.
    if (std::ranges::any_of(sleeps, [](int ms) { return ms > 0; }) && warmups == 0) {
        const double median = roundMeans[QStringLiteral("median_seconds")].toDouble();
        QVERIFY(slowest >= 0.15);
        // The median of five runs is one that didn't sleep. The slowest is at least 0.15 s, so
        // asking for a gap of 0.1 s leaves 50 ms for uneven computing times.
        QVERIFY2(median < slowest - 0.1,
                 qPrintable(QStringLiteral("median %1 s, slowest %2 s").arg(median).arg(slowest)));
    }
    // A warmup that was counted would take at least 0.4 s and stand about that far above the
    // fastest run. The limit of 0.3 s leaves room for a loaded machine.
    if (warmups > 0)
        QVERIFY2(slowest < fastest + 0.3, qPrintable(QString::number(slowest)));
}

void TestCliRun::stabilityRunText_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::newRow("piped") << false;
    QTest::newRow("piped, verbose") << true;
}

// Piped, a stability run writes a line per run only when asked; warmups are shown as such, and the
// summary ends with the figures, a table of the CPUs and the mean time.
void TestCliRun::stabilityRunText()
{
    QFETCH(bool, verbose);
    const Outcome outcome = run(QStringLiteral("-w 1 -d 1000 -r 3 --warmup 1") +
                                (verbose ? QStringLiteral(" -v") : QString()));
    QCOMPARE(outcome.status, 0);
    const QStringList lines = outcome.out.split(u'\n', Qt::SkipEmptyParts);
    static const QRegularExpression runLine(
        QStringLiteral(R"re(^run \d: mean [0-9.]+ s, fastest [0-9.]+ s, slowest [0-9.]+ s, )re"
                       R"re(wrong 0, failed 0(, disturbed)?$)re"));
    // The pattern is anchored at both ends, so a line with anything more or less isn't counted.
    // The warmup is not among the three.
    QCOMPARE(lines.filter(runLine).size(), verbose ? 3 : 0);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^warmup 1 of 1: mean "))).size(), 1);
    // In a run of several rounds a worker's own line is kept for trouble, and here there is none.
    QVERIFY(lines.filter(QRegularExpression(QStringLiteral("worker 1: "))).isEmpty());
    for (const char *line : {"runs: 3", "warmup runs: 1", "disturbed runs repeated: 0",
                             "cpu  runs  wrong  failed  median s", "ended by: runs"})
        QVERIFY2(lines.contains(QLatin1String(line)), line);
    QVERIFY(lines
                .filter(QRegularExpression(QStringLiteral("^round means: median [0-9.]+ s, "
                                                          "fastest [0-9.]+ s, slowest [0-9.]+ s, "
                                                          "deviation [0-9.]+ s, variation "
                                                          "[0-9.]+ %$")))
                .size() == 1);
    // An unpinned worker may move: the CPUs' rows add up to the runs.
    const qsizetype table = lines.indexOf(QStringLiteral("cpu  runs  wrong  failed  median s"));
    static const QRegularExpression cpuRow(QStringLiteral(R"(^\d+ +(\d+) +0 +0 +[0-9.]+$)"));
    int cpuRuns = 0;
    // value() gives an empty string past the end, which doesn't match, so the loop stops at the
    // first line that isn't a row without checking bounds.
    for (qsizetype row = table + 1; cpuRow.match(lines.value(row)).hasMatch(); ++row)
        cpuRuns += cpuRow.match(lines.value(row)).captured(1).toInt();
    QCOMPARE(cpuRuns, 3);
    // Finds the line after the last row. With two rows of 2 and 1 runs the sum is 3 and this is
    // the third line after the heading; a row elsewhere in the text would shift it and fail.
    QCOMPARE(lines.value(table + 1 + lines.filter(cpuRow).size()),
             QStringLiteral("ended by: runs"));
    QVERIFY(lines.constLast().startsWith(QStringLiteral("mean time: ")));
    // No figure is written in scientific notation.
    QVERIFY(!outcome.out.contains(QRegularExpression(QStringLiteral("[0-9]e[-+]"))));
}

// A run sleeping inside its timed span is disturbed: the stability rule makes it again, up to the
// cap, and counts none of them.
void TestCliRun::untilStableRepeatsDisturbedRunsWithinItsCap()
{
    std::atomic<int> calls{0};
    const Outcome outcome = run(QStringLiteral("-w 1 -d 1000 --until-stable --max-runs 3 --json"),
                                SleepingCompute({60, 60, 60, 60}, calls));
    // Reaching the cap without a stable result is not an error.
    QCOMPARE(outcome.status, 0);
    // Repeated runs use up the cap as well. The list holds a fourth sleep, so a run too many would
    // be disturbed like the rest and show up in this count.
    QCOMPARE(calls.load(), 3);
    const QJsonDocument document = QJsonDocument::fromJson(outcome.out.toUtf8());
    QCOMPARE(document[QStringLiteral("runs")].toArray().size(), 0);
    const QJsonValue statistics = document[QStringLiteral("statistics")];
    QCOMPARE(statistics[QStringLiteral("disturbed_runs_repeated")].toInt(), 3);
    QCOMPARE(statistics[QStringLiteral("ended_by")].toString(), QStringLiteral("max_runs"));
    // The line gives no percentage after --until-stable, so this is the default.
    QCOMPARE(statistics[QStringLiteral("until_stable_percent")].toDouble(), 3.5);
    // With no run counted there is nothing to average, and the figures are null rather than 0,
    // which would read as a time.
    QVERIFY(statistics[QStringLiteral("round_means")].isNull());
    QVERIFY(document[QStringLiteral("summary")][QStringLiteral("mean_seconds")].isNull());
}
