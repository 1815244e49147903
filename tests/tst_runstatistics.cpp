/*
 * Checks the arithmetic that summarises a benchmark's run times, and the rule that decides from
 * those times whether they have settled. Each data function fills a table of samples with the
 * expected figures, and QTest calls the test of the same name once per row. The samples are plain
 * seconds written by hand, so nothing is measured and the outcome does not depend on the machine.
 */
#include "runs/RunStatistics.h"
#include "runs/StabilityRule.h"

#include <QtTest>

#include <vector>

using Seconds = std::vector<double>;
Q_DECLARE_METATYPE(Seconds)

class TestRunStatistics : public QObject
{
    Q_OBJECT

private slots:
    void statistics_data();
    void statistics();
    void emptySampleHasNone();
    void stability_data();
    void stability();
};

void TestRunStatistics::statistics_data()
{
    QTest::addColumn<Seconds>("seconds");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("fastest");
    QTest::addColumn<double>("slowest");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<double>("variation");
    // With one run a sample variance would divide by n - 1 = 0; the deviation is expected to be 0,
    // not NaN.
    QTest::newRow("one run") << Seconds{2.0} << 2.0 << 2.0 << 2.0 << 2.0 << 0.0 << 0.0;
    QTest::newRow("equal runs") << Seconds{1.5, 1.5, 1.5} << 1.5 << 1.5 << 1.5 << 1.5 << 0.0 << 0.0;
    // Sample variance (9 + 4 + 1 + 0 + 36) / 4 = 12.5.
    QTest::newRow("an outlier") << Seconds{3.0, 1.0, 10.0, 2.0, 4.0} << 4.0 << 3.0 << 1.0 << 10.0
                                << 3.5355339 << 88.388348;
    // Unsorted and even: the median lies between the middle two; variance 5 / 3.
    QTest::newRow("even count") << Seconds{4.0, 1.0, 3.0, 2.0} << 2.5 << 2.5 << 1.0 << 4.0
                                << 1.2909944 << 51.639778;
}

void TestRunStatistics::statistics()
{
    QFETCH(Seconds, seconds);
    // QVERIFY leaves the function on failure, so the optional is dereferenced below only when it
    // holds a value.
    const std::optional<RunStatistics> statistics = StatisticsOf(seconds);
    QVERIFY(statistics);
    QCOMPARE(statistics->count, static_cast<int>(seconds.size()));
    QTEST(statistics->mean, "mean");
    QTEST(statistics->median, "median");
    QTEST(statistics->fastest, "fastest");
    QTEST(statistics->slowest, "slowest");
    QFETCH(double, deviation);
    QFETCH(double, variation);
    // The expected figures are rounded to about eight digits, which QTEST's far tighter comparison
    // of doubles would reject, hence explicit tolerances.
    QVERIFY2(qAbs(statistics->standardDeviation - deviation) < 1e-6,
             qPrintable(QString::number(statistics->standardDeviation)));
    // The deviation as a percentage of the mean: 3.5355339 / 4.0 gives 88.388348 for the outlier
    // row.
    QVERIFY2(qAbs(statistics->variationPercent - variation) < 1e-4,
             qPrintable(QString::number(statistics->variationPercent)));
}

void TestRunStatistics::emptySampleHasNone()
{
    QVERIFY(!StatisticsOf({}));
}

void TestRunStatistics::stability_data()
{
    QTest::addColumn<Seconds>("seconds");
    QTest::addColumn<double>("limit");
    QTest::addColumn<bool>("stable");
    QTest::newRow("two equal runs are too few") << Seconds{1.0, 1.0} << 3.5 << false;
    QTest::newRow("three equal runs") << Seconds{1.0, 1.0, 1.0} << 3.5 << true;
    // 1.00, 1.02, 1.04: 2 % of variation.
    QTest::newRow("below the limit") << Seconds{1.0, 1.02, 1.04} << 3.5 << true;
    QTest::newRow("above a tighter limit") << Seconds{1.0, 1.02, 1.04} << 1.0 << false;
    // Mean 1.05 and deviation about 0.129, so roughly 12 % of variation.
    QTest::newRow("spread") << Seconds{1.0, 1.2, 0.9, 1.1} << 3.5 << false;
    // Only the latest five are judged: a slow first run stops counting once five follow it.
    QTest::newRow("slow start, five settled after")
        << Seconds{2.0, 1.0, 1.01, 1.0, 1.01, 1.0} << 3.5 << true;
    // The slow run is still among the latest five: mean 1.204, deviation about 0.445, roughly 37
    // %.
    QTest::newRow("slow start, four settled after")
        << Seconds{2.0, 1.0, 1.01, 1.0, 1.01} << 3.5 << false;
    // The latest five are four of 1.0 and the 1.5: mean 1.1, deviation about 0.224, roughly 20 %.
    QTest::newRow("late outlier") << Seconds{1.0, 1.0, 1.0, 1.0, 1.0, 1.5} << 3.5 << false;
}

void TestRunStatistics::stability()
{
    QFETCH(Seconds, seconds);
    QFETCH(double, limit);
    QFETCH(bool, stable);
    const StabilityRule rule{limit};
    QCOMPARE(rule.isStable(seconds), stable);
}

QTEST_APPLESS_MAIN(TestRunStatistics)
#include "tst_runstatistics.moc"
