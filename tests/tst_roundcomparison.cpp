/*
 * Checks how a round is judged against earlier ones and how the outcome is worded. The first test
 * passes stored rounds to CompareRound and looks at the result as a struct and as JSON; the second
 * words comparisons built by hand, so it does not depend on the arithmetic. The helpers build
 * comparable rounds, which single table rows then alter. QtTest runs each test once per row of its
 * _data function.
 */
#include "cli/ComparisonReport.h"
#include "runs/RoundComparison.h"
#include "runs/RoundComparisonText.h"

#include <QJsonObject>
#include <QtTest>

#include <functional>

// A round against this machine's earlier comparable rounds, and how both reports word it.
class TestRoundComparison : public QObject
{
    Q_OBJECT

private slots:
    void compareRound_data();
    void compareRound();
    void texts_data();
    void texts();
};

using Rounds = std::vector<StoredRound>;
// Test columns travel as QVariant, so these types need a metatype. Rounds needs none of its own:
// Qt derives it for std::vector from the element type.
Q_DECLARE_METATYPE(StoredRound)
Q_DECLARE_METATYPE(RoundComparison)

namespace {

// A comparable round of two workers, both correct.
StoredRound Round(double meanSeconds, const std::function<void(StoredRound &)> &change = {})
{
    StoredRound round;
    round.host = QStringLiteral("bench-01");
    round.engineKernel = QStringLiteral("avx2");
    round.digits = 8192;
    round.workers = 2;
    round.priority = QStringLiteral("normal");
    round.meanSeconds = meanSeconds;
    // An empty but readable list: nothing speaks against the round. A null string would make it
    // incomparable, as the row with the unreadable list shows.
    round.notComparable = QStringLiteral("[]");
    for (int worker = 1; worker <= 2; ++worker) {
        StoredResult result;
        result.run = 1;
        result.worker = worker;
        result.seconds = meanSeconds;
        result.verdict = QStringLiteral("correct");
        result.disturbed = false;
        round.results.push_back(result);
    }
    // Runs last, so a change can override everything set above. The mean is not worked out again
    // afterwards.
    if (change)
        change(round);
    return round;
}

// Newest first: CompareRound takes the order of the rounds as their age.
Rounds Series(std::initializer_list<double> means)
{
    Rounds rounds;
    for (double mean : means)
        rounds.push_back(Round(mean));
    return rounds;
}

// The rounds of second follow as the older ones. With 19 down to 10 in front, the ten newest give
// (14 + 15) / 2 = 14.5, and 13.05 is 10 % less.
Rounds Joined(Rounds first, const Rounds &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

void TestRoundComparison::compareRound_data()
{
    QTest::addColumn<StoredRound>("round");
    QTest::addColumn<Rounds>("earlier");
    QTest::addColumn<QString>("kind"); // as the JSON report names it
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("baselineSeconds");
    QTest::addColumn<int>("baselineRuns");

    const QString faster = QStringLiteral("faster");
    QTest::newRow("no earlier round")
        << Round(9) << Rounds() << "first" << QStringList() << 0.0 << 0.0 << 0;
    // The percentage is relative to the baseline, positive when the round took less time: (10 - 9)
    // / 10 = 10 %.
    QTest::newRow("faster than one")
        << Round(9) << Series({10}) << faster << QStringList() << 10.0 << 10.0 << 1;
    QTest::newRow("slower than the median of three")
        << Round(11) << Series({8, 10, 12}) << "slower" << QStringList() << -10.0 << 10.0 << 3;
    // The means come unsorted. In order they are 9, 10, 12, 20, so the baseline is (10 + 12) / 2 =
    // 11, and 9.9 is 10 % less.
    QTest::newRow("even count: middle two averaged")
        << Round(9.9) << Series({20, 9, 12, 10}) << faster << QStringList() << 10.0 << 11.0 << 4;
    // Counted with the older five, the median would be 12.
    QTest::newRow("only the newest ten")
        << Round(13.05)
        << Joined(Series({19, 18, 17, 16, 15, 14, 13, 12, 11, 10}), Series({1, 1, 1, 1, 1}))
        << faster << QStringList() << 10.0 << 14.5 << 10;
    // Equal times fall on the faster side, with 0 %.
    QTest::newRow("as fast") << Round(10) << Series({10}) << faster << QStringList() << 0.0 << 10.0
                             << 1;

    // Each of these ten has one thing that rules it out. If one were counted, its 5 s would pull
    // the baseline below 10 and raise the number of runs.
    const Rounds others{
        Round(5, [](StoredRound &r) { r.results[1].disturbed = true; }),
        Round(5, [](StoredRound &r) { r.engineKernel = QStringLiteral("portable"); }),
        Round(5, [](StoredRound &r) { r.failed = true; }),
        Round(5, [](StoredRound &r) { r.results[0].verdict = QStringLiteral("wrong"); }),
        Round(5, [](StoredRound &r) { r.results[0].verdict = QStringLiteral("disagreeing"); }),
        Round(
            5,
            [](StoredRound &r) { r.notComparable = QStringLiteral(R"([{"reason":"battery"}])"); }),
        Round(5, [](StoredRound &r) { r.host = QStringLiteral("bench-02"); }),
        Round(5, [](StoredRound &r) { r.digits = 4096; }),
        Round(5, [](StoredRound &r) { r.workers = 4; }),
        Round(5, [](StoredRound &r) { r.priority = QStringLiteral("high"); }),
    };
    // The usable round comes behind ten unusable ones, so the limit of ten must count comparable
    // rounds; cutting the list to ten beforehand would lose the baseline.
    QTest::newRow("incomparable and other rounds skipped")
        << Round(9) << Joined(others, Series({10})) << faster << QStringList() << 10.0 << 10.0 << 1;
    QTest::newRow("only incomparable earlier rounds")
        << Round(9) << others << "first" << QStringList() << 0.0 << 0.0 << 0;

    const QString notComparable = QStringLiteral("not_comparable");
    // A usable baseline for the rows below, so not_comparable can come from the round itself
    // alone. Percent and baseline stay 0 although a median exists.
    const Rounds earlier = Series({10});
    QTest::newRow("itself failed")
        << Round(9,
                 [](StoredRound &r) {
                     r.failed = true;
                     r.results[1].failure = QStringLiteral("out of memory");
                 })
        << earlier << notComparable << QStringList{QStringLiteral("failed")} << 0.0 << 0.0 << 0;
    QTest::newRow("itself wrong")
        << Round(9, [](StoredRound &r) { r.results[1].verdict = QStringLiteral("wrong"); })
        << earlier << notComparable << QStringList{QStringLiteral("wrong")} << 0.0 << 0.0 << 0;
    // A disturbed worker stands in the list and in its result: named once.
    QTest::newRow("itself listed and disturbed")
        << Round(9,
                 [](StoredRound &r) {
                     r.notComparable =
                         QStringLiteral(R"([{"reason":"power_saving_policy","worker":null},)"
                                        R"({"reason":"disturbed_worker","worker":2}])");
                     r.results[1].disturbed = true;
                 })
        << earlier << notComparable
        << QStringList{QStringLiteral("power_saving_policy"), QStringLiteral("disturbed_worker")}
        << 0.0 << 0.0 << 0;
    // A null string is no JSON list. Not knowing counts against the round, unlike a list that is
    // empty.
    QTest::newRow("itself with an unreadable list")
        << Round(9, [](StoredRound &r) { r.notComparable = QString(); }) << earlier << notComparable
        << QStringList{QStringLiteral("unreadable")} << 0.0 << 0.0 << 0;
}

void TestRoundComparison::compareRound()
{
    QFETCH(StoredRound, round);
    QFETCH(Rounds, earlier);
    QFETCH(QString, kind);
    QFETCH(QStringList, reasons);
    QFETCH(double, percent);
    QFETCH(double, baselineSeconds);
    QFETCH(int, baselineRuns);
    const RoundComparison comparison = CompareRound(round, earlier);
    const QJsonObject json = ComparisonObject(comparison).toObject();
    QCOMPARE(json.value(QStringLiteral("kind")).toString(), kind);
    QStringList codes;
    for (const ComparisonReason &reason : comparison.reasons)
        codes << reason.code;
    QCOMPARE(codes, reasons);
    // QCOMPARE allows doubles a tiny relative error, so computed percentages need not match to the
    // last bit; an expected 0 must be met exactly.
    QCOMPARE(comparison.percent, percent);
    QCOMPARE(comparison.baselineSeconds, baselineSeconds);
    QCOMPARE(comparison.baselineRuns, baselineRuns);
}

void TestRoundComparison::texts_data()
{
    QTest::addColumn<RoundComparison>("comparison");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    using Kind = RoundComparison::Kind;

    QTest::newRow("faster than eight")
        << RoundComparison{Kind::Faster, {}, 3.14, 12.4134, 8}
        << "compared: 3.1 % faster than the median of the last 8 comparable runs (12.41 s)"
        << "3,1 % schneller als der Median der letzten 8 vergleichbaren Läufe (12,41 sek.)";
    // The word "slower" replaces the sign. Four significant digits count from the first non-zero
    // one, so 0.000123456 becomes 0.0001235, without an exponent. German leaves out the number for
    // a single run.
    QTest::newRow("slower than one, a short time")
        << RoundComparison{Kind::Slower, {}, -12.06, 0.000123456, 1}
        << "compared: 12.1 % slower than the median of the last 1 comparable run (0.0001235 s)"
        << "12,1 % langsamer als der Median des letzten vergleichbaren Laufs (0,0001235 sek.)";
    // Four significant digits would give 12350; from this size on the time is rounded to whole
    // seconds instead.
    QTest::newRow("long times in whole seconds, no group separator")
        << RoundComparison{Kind::Slower, {}, -1250, 12345.678, 10}
        << "compared: 1250.0 % slower than the median of the last 10 comparable runs (12346 s)"
        << "1250,0 % langsamer als der Median der letzten 10 vergleichbaren Läufe (12346 sek.)";
    QTest::newRow("first") << RoundComparison{Kind::First, {}, 0, 0, 0}
                           << "compared: first comparable run"
                           << "erster vergleichbarer Lauf";
    // Reasons keep their order, and a worker number goes into the sentence. A code without a text
    // of its own is printed as it stands, so it is not lost.
    QTest::newRow("not comparable")
        << RoundComparison{Kind::NotComparable,
                           {{QStringLiteral("failed")},
                            {QStringLiteral("power_saving_policy")},
                            {QStringLiteral("disturbed_worker"), 2},
                            {QStringLiteral("reason_of_a_later_version")}},
                           0,
                           0,
                           0}
        << "compared: not comparable: a run failed; the governor saves power; worker 2 was "
           "disturbed; reason_of_a_later_version"
        << "nicht vergleichbar: ein Lauf ist fehlgeschlagen; der Taktregler spart Strom; die "
           "Messung von Prozess 2 wurde gestört; reason_of_a_later_version";
}

void TestRoundComparison::texts()
{
    QFETCH(RoundComparison, comparison);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QCOMPARE(ComparisonLine(comparison), english);
    QCOMPARE(RoundComparisonText(comparison, QLocale(QLocale::German, QLocale::Germany)), german);
}

QTEST_GUILESS_MAIN(TestRoundComparison)
#include "tst_roundcomparison.moc"
