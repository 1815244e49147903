/*
 * Pins the exact strings and numbers that the run text functions return, with wording, decimal
 * mark and rounding compared character for character in most tests. Qt Test calls each private
 * slot. Where a slot has a partner with the suffix _data, that one fills a table first and the
 * test body then runs once per row, fetching the columns by name. The functions under test get
 * plain values, so the rows need no real run. The one state shared between tests is Qt's default
 * locale, which two of them switch to German for a call and then set to C.
 */
#include "runs/Crc32.h"
#include "runs/ProgressText.h"
#include "runs/ResultLabel.h"
#include "runs/RunNumberFormat.h"
#include "runs/RunSummary.h"

#include <QtTest>

class TestRunTexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the table by name, so a test and its _data slot must be renamed together.
    void crc32_data();
    void crc32();
    void runNumberFormat_data();
    void runNumberFormat();
    void fixedRunNumberFormat_data();
    void fixedRunNumberFormat();
    void resultLabel();
    void summary_data();
    void summary();
    void progressText_data();
    void progressText();
};

void TestRunTexts::crc32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("expected");
    // The value's type must match the column's: a plain 0 would be an int and not fit the quint32
    // column.
    QTest::newRow("empty") << QString() << 0u;
    // The bytes 33 00 2E 00 31 00 34 00.
    QTest::newRow("3.14 as UTF-16LE") << QStringLiteral("3.14") << 0xA07B8382u;
}

void TestRunTexts::crc32()
{
    QFETCH(QString, text);
    QFETCH(quint32, expected);
    QCOMPARE(Crc32OfText(text), expected);
}

void TestRunTexts::runNumberFormat_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("german");
    QTest::addColumn<QString>("english");
    QTest::newRow("1531 ms") << 1.531 << "1,531"
                             << "1.531";
    QTest::newRow("1500 ms") << 1.5 << "1,5"
                             << "1.5";
    QTest::newRow("2000 ms") << 2.0 << "2"
                             << "2";
    QTest::newRow("0 ms") << 0.0 << "0"
                          << "0";
    QTest::newRow("no group separator") << 12345.678 << "12345,678"
                                        << "12345.678";
    // In doubles 0.1 + 0.2 is 0.30000000000000004; cut to 15 significant digits it becomes 0.3, so
    // the binary noise stays hidden.
    QTest::newRow("15 significant digits") << 0.1 + 0.2 << "0,3"
                                           << "0.3";
    QTest::newRow("mean of three thirds") << 2.0 / 3.0 << "0,666666666666667"
                                          << "0.666666666666667";
}

void TestRunTexts::runNumberFormat()
{
    QFETCH(double, seconds);
    QFETCH(QString, german);
    QFETCH(QString, english);
    // The locale is passed in, so these comparisons don't depend on the default locale.
    QCOMPARE(FormatRunNumber(seconds, QLocale(QLocale::German, QLocale::Germany)), german);
    QCOMPARE(FormatRunNumber(seconds, QLocale(QLocale::English, QLocale::UnitedStates)), english);
    // nolvak-cli's fixed notation differs only where the window's would be scientific.
    if (!german.contains(u'e'))
        QCOMPARE(FormatFixedRunNumber(seconds, QLocale(QLocale::German, QLocale::Germany)), german);
}

void TestRunTexts::fixedRunNumberFormat_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("scientific");
    QTest::addColumn<QString>("fixed");
    // The general notation turns scientific when the exponent is below -4 or reaches the precision
    // of 15. These rows lie past both ends: -8 and -7 on one side, 15 on the other.
    QTest::newRow("10 ns") << 1e-8 << "1e-08"
                           << "0.00000001";
    // Both notations keep 15 significant digits; the zeros after the point don't count towards
    // them.
    QTest::newRow("a third of a microsecond") << 1.0 / 3e6 << "3.33333333333333e-07"
                                              << "0.000000333333333333333";
    QTest::newRow("1e15 s") << 1e15 << "1e+15"
                            << "1000000000000000";
}

void TestRunTexts::fixedRunNumberFormat()
{
    QFETCH(double, seconds);
    QFETCH(QString, scientific);
    QFETCH(QString, fixed);
    QCOMPARE(FormatRunNumber(seconds, QLocale::c()), scientific);
    QCOMPARE(FormatFixedRunNumber(seconds, QLocale::c()), fixed);
}

void TestRunTexts::resultLabel()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 4294967295 is the largest 32-bit unsigned value, so a signed conversion on the way to the
    // label would show up as -1.
    const QString label = ResultLabelText(1531, 4294967295u);
    // Reset before the checks, because a failing QVERIFY returns at once and would leave German as
    // the default for later tests.
    QLocale::setDefault(QLocale::c());
    QVERIFY(label.startsWith(QStringLiteral("Errechnet in ")));
    QVERIFY(label.endsWith(QStringLiteral(" sek.\r\nCrc32 : 4294967295")));
}

void TestRunTexts::summary_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<QList<bool>>("done");
    QTest::addColumn<QList<bool>>("failed");
    QTest::addColumn<QList<double>>("elapsed");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<QString>("text"); // null for no mean
    const QList<bool> none{false, false, false, false};
    QTest::newRow("one worker") << 1 << QList<bool>{true, false, false, false} << none
                                << QList<double>{1531, 0, 0, 0} << true
                                << "Gewichteter Wert: 1,531 sek.";
    // While workers compute, the mean of those that have ended, and how many they are.
    QTest::newRow("two, first done, second never ran")
        << 2 << QList<bool>{true, false, false, false} << none << QList<double>{1400, 0, 0, 0}
        << false << "Gewichteter Mittelwert: 1,4 sek. (1 von 2 fertig)";
    // The 500 ms of the second worker must not enter the mean, since its done flag is not set.
    QTest::newRow("two, first done, second still showing its previous run")
        << 2 << QList<bool>{true, false, false, false} << none << QList<double>{1400, 500, 0, 0}
        << false << "Gewichteter Mittelwert: 1,4 sek. (1 von 2 fertig)";
    QTest::newRow("two, both done")
        << 2 << QList<bool>{true, true, false, false} << none << QList<double>{1400, 1600, 0, 0}
        << true << "Gewichteter Mittelwert: 1,5 sek.";
    // (1000 + 2000 + 5000) / 3 = 2666.67 ms; the third worker's 3000 is left out because it isn't
    // done.
    QTest::newRow("four, three done")
        << 4 << QList<bool>{true, true, false, true} << none
        << QList<double>{1000, 2000, 3000, 5000} << false
        << "Gewichteter Mittelwert: 2,66666666666667 sek. (3 von 4 fertig)";
    QTest::newRow("four, all done, unused slots ignored by one worker")
        << 4 << QList<bool>{true, true, true, true} << none << QList<double>{1000, 1000, 1000, 1000}
        << true << "Gewichteter Mittelwert: 1 sek.";
    QTest::newRow("four, one failed: the mean of the other three")
        << 4 << QList<bool>{true, true, true, true} << QList<bool>{false, true, false, false}
        << QList<double>{1000, 9000, 2000, 3000} << true << "Gewichteter Mittelwert: 2 sek.";
    // A failed worker counts as finished but not towards the mean: 3 of 4 have ended, yet the
    // value is (1000 + 2000) / 2 = 1500 ms.
    QTest::newRow("four, one failed, one computing")
        << 4 << QList<bool>{true, true, true, false} << QList<bool>{false, true, false, false}
        << QList<double>{1000, 9000, 2000, 0} << false
        << "Gewichteter Mittelwert: 1,5 sek. (3 von 4 fertig)";
    QTest::newRow("two, first failed, second still computing: no mean yet")
        << 2 << QList<bool>{true, false, false, false} << QList<bool>{true, false, false, false}
        << QList<double>{0, 1600, 0, 0} << false << QString();
    QTest::newRow("two, both failed: no mean")
        << 2 << QList<bool>{true, true, false, false} << QList<bool>{true, true, false, false}
        << QList<double>{1400, 1600, 0, 0} << true << QString();
    // The second slot has a time and no failure, but lies beyond the worker count of 1 and so must
    // not supply a mean.
    QTest::newRow("one worker failed, an unused slot not: no mean")
        << 1 << QList<bool>{true, false, false, false} << QList<bool>{true, false, false, false}
        << QList<double>{1531, 1000, 0, 0} << true << QString();
}

void TestRunTexts::summary()
{
    QFETCH(int, workers);
    QFETCH(QList<bool>, done);
    QFETCH(QList<bool>, failed);
    QFETCH(QList<double>, elapsed);
    QFETCH(bool, idle);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Slots 0 to 3 are read whatever the worker count, so each row's lists need four entries.
    const auto summary = SummarizeRun(workers, {done[0], done[1], done[2], done[3]},
                                      {failed[0], failed[1], failed[2], failed[3]},
                                      {elapsed[0], elapsed[1], elapsed[2], elapsed[3]});
    QLocale::setDefault(QLocale::c());
    QVERIFY(summary);
    QCOMPARE(summary->allStartedDone, idle);
    // Compared separately because QCOMPARE treats a null and an empty QString as equal; only this
    // line tells a missing text from an empty one.
    QCOMPARE(summary->text.has_value(), !text.isNull());
    QCOMPARE(summary->text.value_or(QString()), text);
    // With zero workers there is no summary at all, even when the done flags are set.
    QVERIFY(!SummarizeRun(0, {true, true, true, true}, {}, {1, 1, 1, 1}));
}

void TestRunTexts::progressText_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("text");
    // The elapsed time is past the two seconds, but at fraction 0 there is no rate to project a
    // remaining time from.
    QTest::newRow("nothing done yet") << 0.0 << qint64(5000) << "0 %";
    QTest::newRow("estimate not yet steady") << 0.5 << qint64(1999) << "50 %";
    QTest::newRow("steady from two seconds") << 0.5 << qint64(2000) << "50 % – noch etwa 2 s";
    QTest::newRow("percent rounded down") << 0.379 << qint64(1000) << "37 %";
    // Remaining time is elapsed * (1 - fraction) / fraction: 147 s * 0.63 / 0.37 = 250.3 s,
    // rounded up to 251 s, which is 4 min 11 s.
    QTest::newRow("minutes and seconds")
        << 0.37 << qint64(147'000) << "37 % – noch etwa 4 min 11 s";
    QTest::newRow("part of a second left counts as one")
        << 0.999 << qint64(100'000) << "99 % – noch etwa 1 s";
    QTest::newRow("59.5 s rounds up to a minute")
        << 0.5 << qint64(59'500) << "50 % – noch etwa 1 min";
    QTest::newRow("whole minutes without seconds")
        << 0.25 << qint64(60'000) << "25 % – noch etwa 3 min";
    QTest::newRow("just under an hour")
        << 0.5 << qint64(3'599'000) << "50 % – noch etwa 59 min 59 s";
    // 3601 s is one second over the hour; from an hour on, the seconds are dropped by rounding up
    // to the next minute.
    QTest::newRow("an hour on: hours and minutes, rounded up")
        << 0.5 << qint64(3'601'000) << "50 % – noch etwa 1 h 1 min";
    QTest::newRow("whole hours") << 0.2 << qint64(1'800'000) << "20 % – noch etwa 2 h";
    QTest::newRow("a day and more stays in hours")
        << 0.01 << qint64(3'600'000) << "1 % – noch etwa 99 h";
    // 0.29 * 100 gives 28.999999999999996 in doubles, so simply cutting off the decimals would
    // show 28 %.
    QTest::newRow("29 passes of 100") << 29.0 / 100 << qint64(1000) << "29 %";
    QTest::newRow("done") << 1.0 << qint64(500'000) << "100 %";
    QTest::newRow("out of range clamps") << 1.5 << qint64(500'000) << "100 %";
}

void TestRunTexts::progressText()
{
    QFETCH(double, fraction);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, text);
    QCOMPARE(ProgressText(fraction, elapsedMs), text);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestRunTexts)
#include "tst_runtexts.moc"
