#include "cli/RunSequence.h"

#include <QtTest>

#include <chrono>
#include <optional>

Q_DECLARE_METATYPE(RunLimits)
Q_DECLARE_METATYPE(RunEnd)

// When a benchmark's rounds end and which of them count, fed rounds of chosen times.
class TestRunSequence : public QObject
{
    Q_OBJECT

private slots:
    void endsAndCounts_data();
    void endsAndCounts();
    void numbersWarmupsApart();
};

namespace {

using namespace std::chrono_literals;

// One round of one worker from a token: its seconds after the letters d (disturbed) and w (wrong).
RoundResult Round(const QString &token)
{
    WorkerResult result;
    result.worker = 1;
    result.cpu = 0;
    result.outcome = WorkerResult::Outcome::Finished;
    const QString flags = token.left(token.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
    const bool disturbed = flags.contains(u'd');
    const bool wrong = flags.contains(u'w');
    const double seconds = token.mid(flags.size()).toDouble();
    result.elapsedMs = seconds * 1000;
    // Half the processor over the span is far below what an undisturbed worker gets.
    result.cpuShare = {result.elapsedMs, disturbed ? result.elapsedMs / 2 : result.elapsedMs, 0};
    result.judged = true;
    result.verdict.kind = wrong ? ResultVerdict::Kind::Wrong : ResultVerdict::Kind::Correct;
    return {1, {result}};
}

RunLimits UntilStable(double percent, int maxRounds = StabilityRule::DefaultMaxRuns)
{
    RunLimits limits;
    limits.untilStable = StabilityRule{percent};
    limits.maxRounds = maxRounds;
    return limits;
}

} // namespace

void TestRunSequence::endsAndCounts_data()
{
    QTest::addColumn<RunLimits>("limits");
    // Every round lasts its seconds of the run's time; more rounds than the run takes, so that
    // one too many would show.
    QTest::addColumn<QString>("rounds");
    QTest::addColumn<int>("interruptAfter"); // rounds taken before the signal, -1 for none
    QTest::addColumn<RunEnd>("end");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("repeated");

    QTest::newRow("single run") << RunLimits{} << "1 1 1" << -1 << RunEnd::Rounds << 1 << 1 << 0;
    RunLimits three;
    three.rounds = 3;
    three.warmup = 2;
    QTest::newRow("warmups, then the runs asked for")
        << three << "9 9 1 1 1 1" << -1 << RunEnd::Rounds << 5 << 3 << 0;
    QTest::newRow("stable after 3")
        << UntilStable(3.5) << "1.00 1.01 0.99 1 1 1" << -1 << RunEnd::Stable << 3 << 3 << 0;
    // 2, 1, 2, 1, …: a variation of about 30 % never settles.
    QTest::newRow("max-runs reached")
        << UntilStable(3.5, 6) << "2 1 2 1 2 1 2 1 2 1" << -1 << RunEnd::MaxRounds << 6 << 6 << 0;
    RunLimits stableOrDuration = UntilStable(3.5);
    stableOrDuration.duration = 5s;
    QTest::newRow("duration reached first")
        << stableOrDuration << "2 1 2 1 2 1 2 1" << -1 << RunEnd::Duration << 3 << 3 << 0;
    // Its two disturbed runs are made again; the first three undisturbed ones settle.
    QTest::newRow("disturbed runs not counted")
        << UntilStable(3.5) << "1.00 d3 1.01 d3 0.99 1 1" << -1 << RunEnd::Stable << 5 << 3 << 2;
    QTest::newRow("disturbed runs bounded by max-runs")
        << UntilStable(3.5, 4) << "d1 d1 d1 d1 d1 d1" << -1 << RunEnd::MaxRounds << 4 << 0 << 4;
    QTest::newRow("a disturbed wrong result counts")
        << UntilStable(3.5) << "1 dw1 1 1" << -1 << RunEnd::Fault << 2 << 2 << 0;
    RunLimits keepGoing = UntilStable(3.5);
    keepGoing.keepGoing = true;
    QTest::newRow("keep going past a wrong result")
        << keepGoing << "1 w1 1 1 1" << -1 << RunEnd::Stable << 3 << 3 << 0;
    // The signal comes during the third round, which ends with it and is taken.
    QTest::newRow("interrupted") << UntilStable(3.5) << "2 1 2 1 2 1" << 2 << RunEnd::Interrupted
                                 << 3 << 3 << 0;
    RunLimits duration;
    duration.duration = 3s;
    QTest::newRow("duration alone counts disturbed runs")
        << duration << "1 d1 1 1 1" << -1 << RunEnd::Duration << 3 << 3 << 0;
}

void TestRunSequence::endsAndCounts()
{
    QFETCH(RunLimits, limits);
    QFETCH(QString, rounds);
    QFETCH(int, interruptAfter);
    RunSequence sequence(limits);
    std::chrono::milliseconds elapsed{0};
    int taken = 0;
    for (const QString &token : rounds.split(u' ')) {
        if (sequence.end())
            break;
        if (taken == interruptAfter)
            sequence.interrupt();
        const RoundResult round = Round(token);
        elapsed += std::chrono::milliseconds(qRound64(round.workers[0].elapsedMs));
        sequence.take(round, elapsed);
        ++taken;
    }
    QTEST(sequence.end().value_or(RunEnd::Rounds), "end");
    QVERIFY(sequence.end());
    QTEST(taken, "taken");
    QTEST(static_cast<int>(sequence.countedMeans().size()), "counted");
    QTEST(sequence.repeated(), "repeated");
    QCOMPARE(sequence.warmupsDone(), limits.warmup);
}

void TestRunSequence::numbersWarmupsApart()
{
    RunLimits limits;
    limits.warmup = 2;
    limits.rounds = 2;
    RunSequence sequence(limits);
    QStringList names;
    while (!sequence.end()) {
        names << QStringLiteral("%1 %2")
                     .arg(sequence.atWarmup() ? QStringLiteral("warmup") : QStringLiteral("run"))
                     .arg(sequence.number());
        const RunSequence::Kind kind = sequence.take(Round(QStringLiteral("1")), 0ms);
        QCOMPARE(kind == RunSequence::Kind::Warmup, names.constLast().startsWith(u'w'));
    }
    QCOMPARE(names, QStringList({QStringLiteral("warmup 1"), QStringLiteral("warmup 2"),
                                 QStringLiteral("run 1"), QStringLiteral("run 2")}));
    // The warmups' times are not among the counted ones.
    QCOMPARE(sequence.countedMeans().size(), std::size_t(2));
}

QTEST_GUILESS_MAIN(TestRunSequence)
#include "tst_runsequence.moc"
