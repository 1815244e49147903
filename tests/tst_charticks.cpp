/*
 * Checks NiceNumberTicks and NiceTimeTicks from tables: each data function lists ranges with the
 * ticks expected for them, and the test of the same name runs once for each row. Number ticks are
 * compared as values with their count of decimals, time ticks as text in the format that came with
 * them. The time rows are built in local time, so the zone is set before the first of them exists.
 */
#include "app/ChartTicks.h"

#include <QtTest>

#include <cmath>

// The ticks of the history chart's axes: round numbers and whole units of time, few enough for
// their labels to fit.
class TestChartTicks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numberTicks_data();
    void numberTicks();
    void timeTicks_data();
    void timeTicks();
};

void TestChartTicks::initTestCase()
{
    // Qt Test runs this before any data function, so every QDateTime below is built in this zone;
    // tzset makes the C library take up the changed variable.
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestChartTicks::numberTicks_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("decimals");

    QTest::newRow("8K times") << 0.0387 << 0.0412 << 5
                              << QList<double>{0.039, 0.0395, 0.04, 0.0405, 0.041} << 4;
    QTest::newRow("ends on multiples") << 2.0 << 4.0 << 3 << QList<double>{2, 3, 4} << 0;
    QTest::newRow("a rounding error off the ends")
        << 1.9 << 2.1 << 5 << QList<double>{1.9, 1.95, 2, 2.05, 2.1} << 2;
    QTest::newRow("around nought") << -1.0 << 1.0 << 3 << QList<double>{-1, 0, 1} << 0;
    QTest::newRow("wide range") << 100.0 << 1234.5 << 5 << QList<double>{500, 1000} << 0;
    // Fewer ticks than allowed may come out: a step of 0.1 would give three (0.9, 1, 1.1), so the
    // step is 0.2 and only 1 is left. The one decimal belongs to the step, not to the value.
    QTest::newRow("two ticks at most") << 0.9 << 1.1 << 2 << QList<double>{1} << 1;
    QTest::newRow("low and high swapped") << 4.0 << 2.0 << 3 << QList<double>{2, 3, 4} << 0;
}

void TestChartTicks::numberTicks()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, maxTicks);
    QFETCH(QList<double>, values);
    QFETCH(int, decimals);

    const NumberTicks ticks = NiceNumberTicks(low, high, maxTicks);
    // A wrong size ends the test here, before the loop indexes past a shorter result.
    QCOMPARE(ticks.values.size(), std::size_t(values.size()));
    for (qsizetype k = 0; k < values.size(); ++k)
        QVERIFY2(std::abs(ticks.values[std::size_t(k)] - values[k]) < 1e-12,
                 qPrintable(QString::number(ticks.values[std::size_t(k)], 'g', 17)));
    QCOMPARE(ticks.decimals, decimals);
}

void TestChartTicks::timeTicks_data()
{
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<QStringList>("labels");

    const auto local = [](int year, int month, int day, int hour, int minute) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute));
    };
    QTest::newRow("an hour") << local(2026, 3, 14, 9, 50) << local(2026, 3, 14, 10, 50) << 5
                             << QStringList{"10:00", "10:15", "10:30", "10:45"};
    QTest::newRow("past midnight") << local(2026, 3, 14, 20, 0) << local(2026, 3, 15, 4, 0) << 3
                                   << QStringList{"14.03. 21:00", "15.03. 00:00", "15.03. 03:00"};
    // The range crosses the end of summer time on 25 October: 14 times 24 hours after midnight on
    // the 15th is 23:00 on the 28th, so the steps must count calendar days.
    QTest::newRow("two months") << local(2026, 10, 1, 9, 0) << local(2026, 12, 1, 9, 0) << 5
                                << QStringList{"15.10.", "29.10.", "12.11.", "26.11."};
    QTest::newRow("over new year") << local(2025, 12, 30, 9, 0) << local(2026, 1, 2, 9, 0) << 5
                                   << QStringList{"31.12.25", "01.01.26", "02.01.26"};
    QTest::newRow("a year") << local(2026, 1, 15, 0, 0) << local(2027, 1, 15, 0, 0) << 5
                            << QStringList{"04.2026", "07.2026", "10.2026", "01.2027"};
    QTest::newRow("years") << local(2019, 6, 1, 0, 0) << local(2026, 6, 1, 0, 0) << 4
                           << QStringList{"2020", "2022", "2024", "2026"};
}

void TestChartTicks::timeTicks()
{
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, last);
    QFETCH(int, maxTicks);
    QFETCH(QStringList, labels);

    const TimeTicks ticks = NiceTimeTicks(first, last, maxTicks);
    QStringList shown;
    for (const QDateTime &time : ticks.times) {
        QVERIFY(time >= first && time <= last);
        shown << time.toString(ticks.format);
    }
    QCOMPARE(shown, labels);
}

QTEST_GUILESS_MAIN(TestChartTicks)
#include "tst_charticks.moc"
