#include "cli/HistoryReport.h"

#include <QtTest>

#include <functional>

// nolvak-cli's lists: the stored rounds of --history.
class TestCliLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void historyLines();
    void roundOutcome_data();
    void roundOutcome();
};

Q_DECLARE_METATYPE(StoredRound)

namespace {

StoredRound Round(const std::function<void(StoredRound &)> &change = {})
{
    StoredRound round;
    round.program = QStringLiteral("nolvak-cli");
    round.finished = QDateTime(QDate(2026, 12, 1), QTime(9, 26, 53), Qt::UTC);
    round.host = QStringLiteral("bench-01");
    round.engineKernel = QStringLiteral("avx2");
    round.digits = 8192;
    round.workers = 2;
    round.priority = QStringLiteral("normal");
    round.meanSeconds = 0.0375;
    round.notComparable = QStringLiteral("[]");
    for (int worker = 1; worker <= 2; ++worker) {
        StoredResult result;
        result.run = 1;
        result.worker = worker;
        result.seconds = 0.0375;
        result.crc = 2'940'059'114u;
        result.verdict = QStringLiteral("correct");
        result.disturbed = false;
        round.results.push_back(result);
    }
    if (change)
        change(round);
    return round;
}

} // namespace

// The aligned history shows local time.
void TestCliLists::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
}

void TestCliLists::historyLines()
{
    const std::vector<StoredRound> rounds{
        Round(),
        Round([](StoredRound &round) {
            round.program = QStringLiteral("nolvak");
            round.finished = round.finished.addDays(-1);
            round.digits = 100;
            round.workers = 1;
            round.results.pop_back();
            round.results[0].verdict = QStringLiteral("unchecked");
            round.results[0].disturbed = true;
            round.notComparable = QStringLiteral(R"([{"reason":"battery","worker":null}])");
        }),
    };
    QCOMPARE(HistoryLines(rounds, true),
             QStringList({
                 "finished          digits  workers  kernel  mean s  result     program     host  "
                 "    comparable",
                 "2026-12-01 10:26    8192        2  avx2    0.0375  correct    nolvak-cli  "
                 "bench-01  yes",
                 "2026-11-30 10:26     100        1  avx2    0.0375  unchecked  nolvak      "
                 "bench-01  no: on battery; worker 1 was disturbed",
             }));
    QCOMPARE(HistoryLines(rounds, false),
             QStringList({
                 "2026-12-01T09:26:53Z\t8192\t2\tavx2\t0.0375\tcorrect\tnolvak-cli\tbench-01\tyes",
                 "2026-11-30T09:26:53Z\t100\t1\tavx2\t0.0375\tunchecked\tnolvak\tbench-01\t"
                 "battery,disturbed_worker:1",
             }));
}

void TestCliLists::roundOutcome_data()
{
    QTest::addColumn<StoredRound>("round");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("all correct") << Round() << "correct";
    QTest::newRow("one unchecked")
        << Round([](StoredRound &round) { round.results[1].verdict = QStringLiteral("unchecked"); })
        << "unchecked";
    QTest::newRow("a failure outweighs unchecked") << Round([](StoredRound &round) {
        round.failed = true;
        round.results[0].verdict = QStringLiteral("unchecked");
        round.results[1] = {1, 2, {}, {}, {}, {}, {}, {}, QStringLiteral("out of memory")};
    }) << "failed";
    QTest::newRow("a wrong result outweighs a failure") << Round([](StoredRound &round) {
        round.failed = true;
        round.results[0].verdict = QStringLiteral("wrong");
        round.results[1] = {1, 2, {}, {}, {}, {}, {}, {}, QStringLiteral("out of memory")};
    }) << "wrong";
    QTest::newRow("disagreeing") << Round([](StoredRound &round) {
        for (StoredResult &result : round.results)
            result.verdict = QStringLiteral("disagreeing");
    }) << "disagreeing";
}

void TestCliLists::roundOutcome()
{
    QFETCH(StoredRound, round);
    QFETCH(QString, outcome);
    QCOMPARE(RoundOutcome(round), outcome);
}

QTEST_GUILESS_MAIN(TestCliLists)
#include "tst_clilists.moc"
