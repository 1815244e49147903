/*
 * Checks the plain text that ResultReportText makes of a finished run, character for character.
 * Each data row pairs a filled ResultReport and a locale with the whole expected text, and one
 * test function compares the two. The shared constants supply what the rows have in common, such
 * as the title, the machine facts and the time of measurement. Nothing is measured here, so a
 * change of wording, order or number format in the report shows up as a failing row.
 */
#include "runs/ResultCheck.h"
#include "runs/ResultReport.h"
#include "runs/ThreadCpuShare.h"
#include "tests/UtcTime.h"

#include <QtTest>

namespace {

const QString Title = QStringLiteral("Nolvak Multicore PI Calculator v1.01");
// As the banner shows them, indented.
const QStringList Facts = {QStringLiteral(" Debian GNU/Linux 12 (bookworm), Build 44, SP(0)"),
                           QStringLiteral(" AMD Ryzen 7 5800X 8-Core Processor"),
                           QStringLiteral(" Tatsächlicher Takt 3800 MHz, 8 Physikalische Kerne")};
// The same facts without their leading space, each ended by a line break: the report has to strip
// the indent that Facts carries. The two constants must be changed together.
const QString Head = Title + QStringLiteral("\nDebian GNU/Linux 12 (bookworm), Build 44, SP(0)\n"
                                            "AMD Ryzen 7 5800X 8-Core Processor\n"
                                            "Tatsächlicher Takt 3800 MHz, 8 Physikalische Kerne\n");
const QString Correct = VerdictText({ResultVerdict::Kind::Correct});
// A fixed time in UTC keeps When independent of the clock and time zone of the machine. Minute 5
// and second 9 must come out padded, as 05 and 09.
const QDateTime Finished = UtcTime(QDate(2026, 12, 17), QTime(21, 5, 9));
const QString When = QStringLiteral("Gemessen: 17.12.2026 21:05:09 UTC\n");

} // namespace

// QTest carries column values in a QVariant, so the type must be known to the meta-type system
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(ResultReport)

class TestResultReport : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
};

void TestResultReport::text_data()
{
    QTest::addColumn<ResultReport>("report");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    // The locale decides the decimal mark of the times: 1531 ms reads 1,531 in German and 1500 ms
    // reads 1.5 in American English. The labels stay German under both.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);

    QTest::newRow("one worker, checked")
        << ResultReport{Title,
                        Facts,
                        Finished,
                        8192,
                        QStringLiteral("NORMAL"),
                        QStringLiteral("avx2"),
                        {{std::nullopt, 1531, 2940059114u, Correct, QString()}},
                        QStringLiteral("Gewichteter Wert: 1,531 sek."),
                        {}}
        << german
        << Head + When +
               QStringLiteral("Stellen: 8192\nProzesse: 1\nPriorität: NORMAL\n"
                              "Rechenkern: avx2\n"
                              "Prozess 1: 1,531 sek., Crc32 : 2940059114, ") +
               Correct + QStringLiteral("\nGewichteter Wert: 1,531 sek.\n");
    // Everything the tooltips tell of the run goes with it: the disturbed worker under its line,
    // the conditions with what makes the run not comparable, and a priority this user did not get.
    const QString disturbed = DisturbedWorkerText(2, {1000, 620, 40});
    const QStringList conditions = {
        QStringLiteral("Taktregler: powersave"),
        QStringLiteral("Nicht vergleichbar: der Taktregler spart Strom."),
        QStringLiteral("Nicht vergleichbar: die Messung von Prozess 2 "
                       "wurde gestört.")};
    // The disturbed text stands on a line of its own after worker 2 and before the mean. Its 62 %
    // comes from the 620 of 1000 given to DisturbedWorkerText above. Times of 1000 ms drop their
    // empty decimals and read 1 sek.
    QTest::newRow("two workers, one disturbed, not comparable")
        << ResultReport{Title,
                        Facts,
                        Finished,
                        8192,
                        PriorityReportText(ThreadPriority::tpHigher, ThreadPriority::tpNormal),
                        QStringLiteral("avx2"),
                        {{std::nullopt, 1000, 2940059114u, Correct, QString()},
                         {std::nullopt, 1000, 2940059114u, Correct, disturbed}},
                        QStringLiteral("Gewichteter Mittelwert: 1 sek."),
                        conditions}
        << german
        << Head + When +
               QStringLiteral("Stellen: 8192\nProzesse: 2\n"
                              "Priorität: NORMAL (HOCH gewählt, für diesen Benutzer nicht "
                              "erlaubt)\nRechenkern: avx2\n"
                              "Prozess 1: 1 sek., Crc32 : 2940059114, ") +
               Correct + QStringLiteral("\nProzess 2: 1 sek., Crc32 : 2940059114, ") + Correct +
               QStringLiteral("\nMessung gestört: Prozess 2 bekam nur 62 % der Rechenzeit.\n"
                              "Gewichteter Mittelwert: 1 sek.\n") +
               conditions.join(u'\n') + u'\n';
    // An empty verdict stands for a result that was not checked: its line ends after the checksum,
    // without the comma that otherwise leads to the verdict.
    QTest::newRow("two workers, unchecked count, English locale")
        << ResultReport{Title,
                        Facts,
                        Finished,
                        1000,
                        QStringLiteral("NORMAL"),
                        QStringLiteral("portable"),
                        {{std::nullopt, 1500, 7u, QString(), QString()},
                         {std::nullopt, 2000, 7u, QString(), QString()}},
                        QStringLiteral("Gewichteter Mittelwert: 1.75 sek."),
                        {}}
        << english
        << Head + When +
               QStringLiteral("Stellen: 1000\nProzesse: 2\nPriorität: NORMAL\n"
                              "Rechenkern: portable\n"
                              "Prozess 1: 1.5 sek., Crc32 : 7\n"
                              "Prozess 2: 2 sek., Crc32 : 7\n"
                              "Gewichteter Mittelwert: 1.75 sek.\n");

    const QString wrong = VerdictText({ResultVerdict::Kind::Wrong, 2940059114u});
    // Times go in as milliseconds and come out as seconds with the decimals they need: 123456.5
    // becomes 123,4565. The failed worker's zeros for time and checksum are left out in favour of
    // its error text, whereas worker 4's time of 0 is printed. The mean is a ready string, copied
    // as it is.
    QTest::newRow("four workers, one failed and one wrong")
        << ResultReport{Title,
                        Facts,
                        Finished,
                        1048576,
                        QStringLiteral("NIEDRIG"),
                        QStringLiteral("avx512"),
                        {{std::nullopt, 120000, 1725989308u, Correct, QString()},
                         {QStringLiteral("std::bad_alloc"), 0, 0, QString(), QString()},
                         {std::nullopt, 123456.5, 12345u, wrong, QString()},
                         {std::nullopt, 0, 1725989308u, Correct, QString()}},
                        QStringLiteral("Gewichteter Mittelwert: 81,1521666666667 sek."),
                        {}}
        << german
        << Head + When +
               QStringLiteral("Stellen: 1048576\nProzesse: 4\nPriorität: NIEDRIG\n"
                              "Rechenkern: avx512\n"
                              "Prozess 1: 120 sek., Crc32 : 1725989308, ") +
               Correct +
               QStringLiteral("\nProzess 2: Fehler: std::bad_alloc\n"
                              "Prozess 3: 123,4565 sek., Crc32 : 12345, ") +
               wrong + QStringLiteral("\nProzess 4: 0 sek., Crc32 : 1725989308, ") + Correct +
               QStringLiteral("\nGewichteter Mittelwert: 81,1521666666667 sek.\n");
    // With no facts the time follows the title at once, and a mean of nullopt drops its line
    // altogether instead of leaving an empty one.
    QTest::newRow("every worker failed: no mean")
        << ResultReport{Title,
                        {},
                        Finished,
                        8192,
                        QStringLiteral("NORMAL"),
                        QStringLiteral("avx2"),
                        {{QStringLiteral("std::bad_alloc"), 0, 0, QString(), QString()}},
                        std::nullopt,
                        {}}
        << german
        << Title + u'\n' + When +
               QStringLiteral("Stellen: 8192\nProzesse: 1\nPriorität: NORMAL\n"
                              "Rechenkern: avx2\n"
                              "Prozess 1: Fehler: std::bad_alloc\n");
}

void TestResultReport::text()
{
    QFETCH(ResultReport, report);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(ResultReportText(report, locale), text);
}

QTEST_GUILESS_MAIN(TestResultReport)
#include "tst_resultreport.moc"
