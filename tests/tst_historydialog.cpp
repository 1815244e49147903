/*
 * Stores hand-built rounds, opens the history dialog over them and compares the widgets, the
 * exported files and the database with literal expectations. Sample builds a round, which
 * FailedSample, Throttled or the test itself then varies; store has to run before openDialog,
 * which returns once the standings are read. File choosers are replaced through WindowServices,
 * and a message box is answered by a timer that must be queued before the click that opens the
 * box. A new data folder for each test function and data row keeps their rounds and settings
 * apart.
 */
#include "app/DigitMemo.h"
#include "app/HistoryDialog.h"
#include "app/MeanChart.h"
#include "app/MeanTable.h"
#include "app/OtherMachinesPanel.h"
#include "app/OwnRoundsPanel.h"
#include "app/RankingChart.h"
#include "runs/ReportJson.h"
#include "runs/ResultCheck.h"
#include "runs/ResultDocument.h"
#include "runs/ResultsDatabase.h"
#include "tests/TestFiles.h"
#include "tests/UtcTime.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTreeWidget>

#include <ctime>
#include <functional>
#include <memory>

namespace {

// The comma matters: it makes the CSV export put this field in quotes.
const QString Os = QStringLiteral("Debian GNU/Linux 12 (bookworm), build 44");

QDateTime Utc(int year, int month, int day, int hour, int minute = 0)
{
    return UtcTime(QDate(year, month, day), QTime(hour, minute));
}

// A round as nolvak-cli stores it: every worker's result the given verdict, in the mean's time.
StoredRound Sample(const QDateTime &finished, int digits, int workers, std::optional<double> mean,
                   const QString &verdict = QStringLiteral("correct"))
{
    StoredRound round;
    round.program = QStringLiteral("nolvak-cli");
    round.finished = finished;
    round.host = QStringLiteral("bench-01");
    round.version = QStringLiteral("1.01");
    round.os = Os;
    round.processor = QStringLiteral("Test CPU");
    round.kernelRelease = QStringLiteral("6.1.0-28-amd64");
    round.engineKernel = QStringLiteral("avx2");
    round.digits = digits;
    round.workers = workers;
    round.priority = QStringLiteral("normal");
    round.meanSeconds = mean;
    round.conditions = QStringLiteral("{}");
    round.notComparable = QStringLiteral("[]");
    // Workers count from 1, all in run 1. Each takes exactly the mean, so the times agree with the
    // stored mean, which the import checks. A digit count without a known checksum gets 0x1234 for
    // all workers, so that their results still agree with each other.
    for (int worker = 1; worker <= workers; ++worker)
        round.results.push_back({1, worker, mean, KnownCrc32(digits).value_or(0x1234), verdict,
                                 worker - 1, 1.0, false, std::nullopt});
    return round;
}

// A round without a mean in which no worker delivered a result. A test can put a single result
// back, as the one with a failed run and a wrong result does.
StoredRound FailedSample(const QDateTime &finished, int digits, int workers)
{
    StoredRound round = Sample(finished, digits, workers, std::nullopt);
    round.failed = true;
    for (StoredResult &result : round.results) {
        // Starts from an empty result and takes over the run and worker numbers alone, so that no
        // checksum or verdict of the sample stays beside the failure.
        StoredResult failed;
        failed.run = result.run;
        failed.worker = result.worker;
        failed.failure = QStringLiteral("out of memory");
        result = failed;
    }
    return round;
}

// Works on its own copy and changes the reasons alone; times and verdicts stay correct. A null
// worker means that the reason holds for the whole round, while a number names one worker.
StoredRound Throttled(StoredRound round)
{
    round.notComparable = QStringLiteral(R"([{"reason":"throttled","worker":null}])");
    return round;
}

// The texts of a row as the table shows it.
QStringList ShownRow(const HistoryDialog &dialog, int row)
{
    // Rows count in the order shown, after filter and sorting, not in the order the rounds were
    // stored.
    const QAbstractItemModel &shown = dialog.ownRounds().shownRounds();
    QStringList texts;
    for (int column = 0; column < shown.columnCount(); ++column)
        texts << shown.index(row, column).data().toString();
    return texts;
}

// One column is enough to tell which rounds are shown and in what order, as the tests give their
// rounds distinct dates or means.
QStringList ShownColumn(const HistoryDialog &dialog, int column)
{
    const QAbstractItemModel &shown = dialog.ownRounds().shownRounds();
    QStringList texts;
    for (int row = 0; row < shown.rowCount(); ++row)
        texts << shown.index(row, column).data().toString();
    return texts;
}

// Without a count this picks entry 0, "Alle". A count is looked up by the entry's data, not its
// text; one that is not offered gives -1 and fails the check before the choice is changed.
void Choose(QComboBox &choice, std::optional<int> count)
{
    const int index = count ? choice.findData(*count) : 0;
    QVERIFY2(index >= 0, qPrintable(QString::number(count.value_or(-1))));
    choice.setCurrentIndex(index);
}

// Adds to the selection without clearing it, so the order of the given rows has no effect. An
// empty list leaves nothing selected, which the CSV export takes as every row shown.
void SelectRows(const HistoryDialog &dialog, const std::vector<int> &rows)
{
    QTableView &table = dialog.ownRounds().table();
    for (int row : rows)
        table.selectionModel()->select(table.model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Answers the message box that the next event loop shows with the button of that text, and
// keeps the box's text.
void AnswerMessageBox(const QString &button, QString &text)
{
    // The timer fires inside the event loop that the modal box runs, while the click that opened
    // it is still waiting. The text is held by reference, so the caller's string must live until
    // then.
    QTimer::singleShot(0, [button, &text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Without a box the text stays empty, and the caller's comparison of it fails.
        if (!box)
            return;
        // Read before the click, which closes the box.
        text = box->text();
        for (QAbstractButton *candidate : box->buttons())
            if (candidate->text() == button)
                candidate->click();
    });
}

// The change is made to the finished document just before it is written, so a test can spoil one
// value and leave the rest as a stored round gives it.
QByteArray DocumentJson(const StoredRound &round,
                        const std::function<void(QJsonObject &)> &change = {})
{
    QJsonObject document = StoredRoundDocument(round);
    if (change)
        change(document);
    return ReportJson(QJsonDocument(document));
}

// Sets key of every result of document's first run.
void SetResults(QJsonObject &document, const QString &key, const QJsonValue &value)
{
    // Qt's JSON arrays and objects are values: toArray and toObject return copies. Every level
    // changed here must therefore be put back into the one above, from the result out to the
    // document, or the change would be lost.
    QJsonArray runs = document[QStringLiteral("runs")].toArray();
    QJsonObject run = runs[0].toObject();
    QJsonArray results = run[QStringLiteral("results")].toArray();
    for (qsizetype k = 0; k < results.size(); ++k) {
        QJsonObject result = results[k].toObject();
        result[key] = value;
        results[k] = result;
    }
    run[QStringLiteral("results")] = results;
    runs[0] = run;
    document[QStringLiteral("runs")] = runs;
}

} // namespace

// The history dialog on real widgets, over a results database in a temporary data folder.
class TestHistoryDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tableListsRoundsNewestFirst();
    void filterNarrowsTheRows_data();
    void filterNarrowsTheRows();
    void columnsSortByValue_data();
    void columnsSortByValue();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void chartMarksComparableRounds();
    void csvExport_data();
    void csvExport();
    void jsonExportReadsBack();
    void failedExportIsReported();
    void importRanksAndRefuses_data();
    void importRanksAndRefuses();
    void sizeKeptInSettings_data();
    void sizeKeptInSettings();
    void openedFromTheWindow();

private:
    // The default argument is evaluated at each call, so the file name is asked for after init has
    // set the data folder of the test. The test with a whole window passes the fixture's file
    // instead.
    void store(const std::vector<StoredRound> &rounds,
               const QString &fileName = ResultsDatabase::userFileName());
    // Shown, with every round's standing read.
    std::unique_ptr<HistoryDialog> openDialog(WindowServices services = {});
    QString path(const QString &name) const { return m_home->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_home; // each test function's own
};

void TestHistoryDialog::initTestCase()
{
    // Dates show in local time and numbers in the user's format: both fixed, as a German user's.
    qputenv("TZ", "Europe/Berlin");
    // Makes the C library take up the new TZ, which setting the variable alone does not ensure.
    tzset();
    // Applies to QLocale objects made from now on, so it has to come before the first dialog. The
    // expected texts rely on it for the decimal comma, as in "0,5 sek.".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestHistoryDialog::init()
{
    // Replacing the pointer deletes the folder of the test before, with its database and settings.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
}

void TestHistoryDialog::store(const std::vector<StoredRound> &rounds, const QString &fileName)
{
    // The database object is gone when this returns, before a dialog opens the same file. An empty
    // string from its store means success; other text is the problem and shows in the failed
    // comparison.
    ResultsDatabase database(fileName);
    for (const StoredRound &round : rounds)
        QCOMPARE(database.store(round), QString());
}

// A timeout is only warned of, because the QVERIFY macros return without a value and cannot be
// used in a function that returns the dialog. The comparisons in the calling test then show what
// is missing.
std::unique_ptr<HistoryDialog> TestHistoryDialog::openDialog(WindowServices services)
{
    auto dialog = std::make_unique<HistoryDialog>(
        std::move(services), SettingsLocation{path(QStringLiteral("Nolvak.cfg")), false});
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog.get()))
        qWarning("dialog not exposed");
    // The wait runs the event loop, which the reading of the standings needs. Without it a test
    // could compare rows whose comparability is not known yet.
    if (!QTest::qWaitFor([&] { return dialog->ownRounds().rounds().hasStandings(); }))
        qWarning("standings not read");
    return dialog;
}

void TestHistoryDialog::tableListsRoundsNewestFirst()
{
    StoredRound disturbed = Sample(Utc(2026, 7, 2, 10), 8192, 2, 0.0412);
    // The first reason concerns the round, the second names worker 2. The table is expected to
    // join both texts with a semicolon.
    disturbed.notComparable = QStringLiteral(
        R"([{"reason":"throttled","worker":null},{"reason":"disturbed_worker","worker":2}])");
    disturbed.results[1].disturbed = true;
    // A wrong result outweighs the failed run, as in nolvak-cli --history.
    StoredRound failedAndWrong = FailedSample(Utc(2026, 7, 1, 10), 8192, 4);
    // Workers 1 to 3 stay failed, while worker 4 gets a time and a wrong verdict. The row must
    // then show "falsch", not "fehlgeschlagen", but still list both reasons.
    failedAndWrong.meanSeconds = 0.05;
    failedAndWrong.results[3] =
        Sample(Utc(2026, 7, 1, 10), 8192, 4, 0.05, QStringLiteral("wrong")).results[3];
    // Deliberately not in the order of the dates, so that newest first cannot come from the order
    // of storing.
    store({Sample(Utc(2026, 3, 15, 12), 16384, 1, 0.25, QStringLiteral("wrong")),
           Sample(Utc(2026, 7, 3, 8, 5), 1000, 2, 0.5, QStringLiteral("disagreeing")),
           Sample(Utc(2026, 3, 14, 9, 26), 8192, 2, 0.0431), disturbed, failedAndWrong,
           Sample(Utc(2026, 3, 16, 8), 1000, 1, 12.41, QStringLiteral("unchecked")),
           FailedSample(Utc(2025, 12, 31, 23), 8192, 1)});

    const auto dialog = openDialog();
    // Local time is two hours ahead of UTC in summer and one in winter: 08:05 on 3 July shows as
    // 10:05, and 23:00 on 31 December moves into the next year. A round without a mean shows a
    // dash. An unchecked round still counts as comparable.
    const QList<QStringList> expected{
        {"03.07.2026 10:05", "1000", "2", "avx2", "0,5 sek.", "uneinig",
         "die Ergebnisse weichen voneinander ab"},
        {"02.07.2026 12:00", "8192", "2", "avx2", "0,0412 sek.", "richtig",
         "der Prozessor wurde gedrosselt; die Messung von Prozess 2 wurde gestört"},
        {"01.07.2026 12:00", "8192", "4", "avx2", "0,05 sek.", "falsch",
         "ein Lauf ist fehlgeschlagen; ein Ergebnis ist falsch"},
        {"16.03.2026 09:00", "1000", "1", "avx2", "12,41 sek.", "ungeprüft", "ja"},
        {"15.03.2026 13:00", "16384", "1", "avx2", "0,25 sek.", "falsch",
         "ein Ergebnis ist falsch"},
        {"14.03.2026 10:26", "8192", "2", "avx2", "0,0431 sek.", "richtig", "ja"},
        {"01.01.2026 00:00", "8192", "1", "avx2", "–", "fehlgeschlagen",
         "ein Lauf ist fehlgeschlagen"},
    };
    QCOMPARE(dialog->ownRounds().shownRounds().rowCount(), expected.size());
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(ShownRow(*dialog, row), expected[row]);
    QCOMPARE(dialog->ownRounds().shownRounds().headerData(6, Qt::Horizontal).toString(),
             QStringLiteral("Vergleichbar"));
}

void TestHistoryDialog::filterNarrowsTheRows_data()
{
    QTest::addColumn<std::optional<int>>("digits");
    QTest::addColumn<std::optional<int>>("workers");
    QTest::addColumn<QStringList>("means");

    // An empty optional stands for the entry "Alle" of that choice.
    QTest::newRow("all") << std::optional<int>() << std::optional<int>()
                         << QStringList{"4 sek.", "3 sek.", "2 sek.", "1 sek."};
    QTest::newRow("8192 digits") << std::optional(8192) << std::optional<int>()
                                 << QStringList{"4 sek.", "2 sek.", "1 sek."};
    QTest::newRow("2 workers") << std::optional<int>() << std::optional(2)
                               << QStringList{"4 sek.", "3 sek.", "1 sek."};
    QTest::newRow("both") << std::optional(8192) << std::optional(2)
                          << QStringList{"4 sek.", "1 sek."};
    // Both counts are offered, since each occurs in some round, but no round has the two together.
    // The table is then empty.
    QTest::newRow("none of both") << std::optional(16384) << std::optional(1) << QStringList{};
}

void TestHistoryDialog::filterNarrowsTheRows()
{
    QFETCH(std::optional<int>, digits);
    QFETCH(std::optional<int>, workers);
    QFETCH(QStringList, means);

    // The mean of each round is its day in January, so the means tell which rounds are left: 8192
    // digits keeps days 1, 2 and 4, and 2 workers keeps 1, 3 and 4.
    store({Sample(Utc(2026, 1, 1, 10), 8192, 2, 1), Sample(Utc(2026, 1, 2, 10), 8192, 1, 2),
           Sample(Utc(2026, 1, 3, 10), 16384, 2, 3), Sample(Utc(2026, 1, 4, 10), 8192, 2, 4)});
    const auto dialog = openDialog();
    QComboBox &digitChoice = dialog->digitChoice();
    QStringList entries;
    for (int k = 0; k < digitChoice.count(); ++k)
        entries << digitChoice.itemText(k);
    // 8192 occurs in three rounds but is offered once, and the counts ascend by number: as text,
    // 16384 would come first. The worker choice has three entries for the same reason: "Alle", 1
    // and 2.
    QCOMPARE(entries, (QStringList{"Alle", "8192", "16384"}));
    QCOMPARE(dialog->workerChoice().count(), 3);

    Choose(digitChoice, digits);
    Choose(dialog->workerChoice(), workers);
    QCOMPARE(ShownColumn(*dialog, 4), means);
    // The buttons that act on shown rows have none to act on.
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("exportCsv"))->isEnabled(),
             !means.isEmpty());
}

void TestHistoryDialog::columnsSortByValue_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("dates");

    // As text, "01.01.2026" would come before "31.12.2025", and "10,25 sek." before "9,5 sek.".
    const QString lastYear = QStringLiteral("31.12.2025 13:00");
    const QString newYear = QStringLiteral("01.01.2026 13:00");
    const QString nextDay = QStringLiteral("02.01.2026 13:00");
    QTest::newRow("date, oldest first")
        << 0 << Qt::AscendingOrder << QStringList{lastYear, newYear, nextDay};
    QTest::newRow("date, newest first")
        << 0 << Qt::DescendingOrder << QStringList{nextDay, newYear, lastYear};
    // By value 9.5 comes before 10.25 and 100, so the order is new year, next day, last year.
    QTest::newRow("mean, fastest first")
        << 4 << Qt::AscendingOrder << QStringList{newYear, nextDay, lastYear};
    QTest::newRow("mean, slowest first")
        << 4 << Qt::DescendingOrder << QStringList{lastYear, nextDay, newYear};
    // By value 8192 comes before 16384 and 100000; as text the order would be exactly the reverse.
    QTest::newRow("digits, fewest first")
        << 1 << Qt::AscendingOrder << QStringList{newYear, nextDay, lastYear};
}

void TestHistoryDialog::columnsSortByValue()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, dates);

    store({Sample(Utc(2025, 12, 31, 12), 100000, 1, 100), Sample(Utc(2026, 1, 1, 12), 8192, 1, 9.5),
           Sample(Utc(2026, 1, 2, 12), 16384, 1, 10.25)});
    const auto dialog = openDialog();
    dialog->ownRounds().table().sortByColumn(column, order);
    QCOMPARE(ShownColumn(*dialog, 0), dates);
}

void TestHistoryDialog::removeAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("left");

    // The newest round is on top, so rows 0 and 1 are those with means 3 and 2, and the round with
    // mean 1 remains.
    QTest::newRow("confirmed") << QStringLiteral("Löschen") << QStringList{"1 sek."};
    QTest::newRow("declined") << QStringLiteral("Behalten")
                              << QStringList{"3 sek.", "2 sek.", "1 sek."};
}

void TestHistoryDialog::removeAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, left);

    store({Sample(Utc(2026, 1, 1, 10), 8192, 1, 1), Sample(Utc(2026, 1, 2, 10), 8192, 2, 2),
           Sample(Utc(2026, 1, 3, 10), 16384, 1, 3)});
    const auto dialog = openDialog();
    auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("remove"));
    // Nothing is selected in a freshly opened dialog, so there is nothing to delete.
    QVERIFY(!remove->isEnabled());
    SelectRows(*dialog, {0, 1});
    QVERIFY(remove->isEnabled());

    QString question;
    // Queued before the click, because the click does not return until the question is answered.
    AnswerMessageBox(answer, question);
    remove->click();
    QCOMPARE(question,
             QStringLiteral("Sollen die 2 markierten Läufe aus dem Verlauf gelöscht werden?"));
    QCOMPARE(ShownColumn(*dialog, 4), left);
    // The file holds what the table shows.
    QString problem;
    QStringList stored;
    // A new database object reads the file itself, independent of the dialog's model. The limit of
    // 10 is above the three rounds stored, so none is cut off.
    for (const StoredRound &round : ResultsDatabase().newestRounds(10, problem))
        stored << QStringLiteral("%1 sek.").arg(*round.meanSeconds);
    QCOMPARE(problem, QString());
    QCOMPARE(stored, left);
    // The counts of the deleted rounds are no longer offered.
    QCOMPARE(dialog->digitChoice().findData(16384) >= 0, left.size() == 3);
}

// Only the chosen counts' rounds with a mean are charted: filled where comparable, hollow where
// not, the median of the comparable ones drawn; the table beside shows the same figures.
void TestHistoryDialog::chartMarksComparableRounds()
{
    // Of the seven rounds five get a point: the failed one has no mean, and the last has another
    // worker count. The throttled and the wrong one are charted but not comparable.
    store({Sample(Utc(2026, 3, 1, 9), 8192, 2, 1.0), Sample(Utc(2026, 3, 2, 9), 8192, 2, 1.2),
           Sample(Utc(2026, 3, 3, 9), 8192, 2, 1.1),
           Throttled(Sample(Utc(2026, 3, 4, 9), 8192, 2, 2.0)),
           Sample(Utc(2026, 3, 5, 9), 8192, 2, 1.5, QStringLiteral("wrong")),
           FailedSample(Utc(2026, 3, 6, 9), 8192, 2), Sample(Utc(2026, 3, 7, 9), 8192, 1, 0.5)});
    const auto dialog = openDialog();
    MeanChart &chart = dialog->ownRounds().chart();
    QVERIFY(chart.isVisible());
    // As long as both choices stand at "Alle" there are no points, just a note that asks for a
    // choice.
    QVERIFY(chart.points().empty());
    QCOMPARE(chart.note(),
             QStringLiteral("Für den Verlauf der Mittelwerte oben Stellen und Prozesse wählen."));
    QCOMPARE(chart.accessibleDescription(), chart.note());

    Choose(dialog->digitChoice(), 8192);
    Choose(dialog->workerChoice(), 2);
    std::vector<bool> comparable;
    for (const MeanPoint &point : chart.points())
        comparable.push_back(point.comparable);
    // Points run from the oldest to the newest round, unlike the rows of the tables.
    QCOMPARE(comparable, (std::vector<bool>{true, true, true, false, false}));
    // The middle of 1.0, 1.1 and 1.2. With the two rounds that are not comparable the median would
    // be 1.2, so the value shows that they are left out.
    QCOMPARE(chart.median(), std::optional(1.1));
    QVERIFY2(chart.accessibleDescription().contains(QStringLiteral("5 Läufe")) &&
                 chart.accessibleDescription().contains(QStringLiteral("Median der "
                                                                       "vergleichbaren 1,1 sek.")),
             qPrintable(chart.accessibleDescription()));

    // A filled point is the marker's colour through its centre, a hollow one the background's.
    const QImage image = chart.grab().toImage();
    // The grabbed image is in device pixels, the point centres in the widget's coordinates.
    // Without the factor the wrong pixels would be read on a scaled display.
    const qreal scale = image.devicePixelRatio();
    const QColor base = chart.palette().color(QPalette::Base);
    const std::vector<QPointF> centres = chart.pointCentres();
    QCOMPARE(centres.size(), std::size_t{5});
    std::optional<QColor> filled;
    for (std::size_t k = 0; k < centres.size(); ++k) {
        QVERIFY(chart.rect().contains(centres[k].toPoint()));
        const QColor centre = image.pixelColor((centres[k] * scale).toPoint());
        if (!comparable[k]) {
            QCOMPARE(centre, base);
            continue;
        }
        QVERIFY(centre != base);
        // The first filled point is compared with itself, as filled is still empty; the later ones
        // must then have the same colour.
        QCOMPARE(centre, filled.value_or(centre));
        filled = centre;
    }
    // Older to the left, slower higher up.
    QVERIFY(centres[0].x() < centres[1].x() && centres[3].x() < centres[4].x());
    // y grows downwards, so the slowest round, 2.0, has the smallest y, before 1.2 and 1.0.
    QVERIFY(centres[3].y() < centres[1].y() && centres[1].y() < centres[0].y());

    auto *asTable = dialog->findChild<QCheckBox *>(QStringLiteral("meanAsTable"));
    // The check box swaps the two views: the table appears and the chart hides.
    asTable->setChecked(true);
    const MeanTable &table = dialog->ownRounds().meanTable();
    QVERIFY(table.isVisible());
    QVERIFY(!chart.isVisible());
    // Newest first, so the chart's points in reverse order, with "nein" for the two hollow ones.
    const QList<QStringList> expected{{"05.03.2026 10:00", "1,5 sek.", "nein"},
                                      {"04.03.2026 10:00", "2 sek.", "nein"},
                                      {"03.03.2026 10:00", "1,1 sek.", "ja"},
                                      {"02.03.2026 10:00", "1,2 sek.", "ja"},
                                      {"01.03.2026 10:00", "1 sek.", "ja"}};
    QCOMPARE(table.rowCount(), expected.size());
    for (int row = 0; row < table.rowCount(); ++row)
        for (int column = 0; column < 3; ++column)
            QCOMPARE(table.item(row, column)->text(), expected[row][column]);
}

void TestHistoryDialog::csvExport_data()
{
    QTest::addColumn<std::vector<int>>("selected");
    QTest::addColumn<QStringList>("lines");

    // The names and values of the file do not follow the German format of the dialog: times are in
    // UTC and decimals have a point, as in 1234.5.
    const QString header = QStringLiteral(
        "timestamp,host,program,version,os,processor,kernel,digits,workers,priority,pinned,"
        "mean_seconds,result,not_comparable");
    // A field with a comma or a quote is enclosed in quotes, and a quote inside it is doubled, so
    // "Zen 4" becomes ""Zen 4"".
    const QString quoted = QStringLiteral(
        R"(bench-01,nolvak,1.01,"Debian GNU/Linux 12 (bookworm), build 44","AMD ""Zen 4"", 8 cores")");
    // The missing mean leaves its field empty, hence the two commas before the result.
    const QString failed = QStringLiteral("2026-01-03T10:00:00Z,") + quoted +
                           QStringLiteral(",avx2,8192,1,normal,false,,failed,failed");
    const QString throttled =
        QStringLiteral("2026-01-02T10:00:00Z,") + quoted +
        QStringLiteral(",avx2,16384,2,normal,true,1234.5,correct,\"throttled,disturbed_worker:2\"");
    const QString correct = QStringLiteral("2026-01-01T10:00:00Z,") + quoted +
                            QStringLiteral(",avx2,8192,2,normal,false,0.0431,correct,");
    QTest::newRow("every row shown")
        << std::vector<int>{} << QStringList{header, failed, throttled, correct};
    // The rows are selected as 2 and then 0 but written in the order shown: row 0 is the failed
    // round, row 2 the oldest.
    QTest::newRow("the selected rows")
        << std::vector<int>{2, 0} << QStringList{header, failed, correct};
}

void TestHistoryDialog::csvExport()
{
    QFETCH(std::vector<int>, selected);
    QFETCH(QStringList, lines);

    std::vector<StoredRound> rounds{Sample(Utc(2026, 1, 1, 10), 8192, 2, 0.0431),
                                    Throttled(Sample(Utc(2026, 1, 2, 10), 16384, 2, 1234.5)),
                                    FailedSample(Utc(2026, 1, 3, 10), 8192, 1)};
    rounds[1].pinned = true;
    // The stored reasons name the throttling alone, so the "disturbed_worker:2" in the expected
    // line has to come from this flag. Index 1 is worker 2.
    rounds[1].results[1].disturbed = true;
    for (StoredRound &round : rounds) {
        round.program = QStringLiteral("nolvak");
        round.processor = QStringLiteral(R"(AMD "Zen 4", 8 cores)");
    }
    store(rounds);
    WindowServices services;
    QString caption;
    // Stands in for the file dialog. It refers to caption, which is declared before the dialog and
    // so outlives it.
    services.chooseFileToSave = [&](QWidget *, const QString &title, const QString &) {
        caption = title;
        return path(QStringLiteral("history"));
    };
    const auto dialog = openDialog(services);
    SelectRows(*dialog, selected);
    dialog->findChild<QPushButton *>(QStringLiteral("exportCsv"))->click();
    QCOMPARE(caption, QStringLiteral("Als CSV exportieren"));
    // The suffix the user left out is added.
    QCOMPARE(ReadFile(path(QStringLiteral("history.csv"))),
             (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

void TestHistoryDialog::jsonExportReadsBack()
{
    // The last round has a wrong result, to show that the export writes such a round too, although
    // reading it back as a result is refused.
    const std::vector<StoredRound> rounds{
        Sample(Utc(2026, 1, 1, 10), 8192, 2, 0.0431), Sample(Utc(2026, 1, 2, 10), 16384, 4, 0.7),
        Sample(Utc(2026, 1, 3, 10), 8192, 1, 0.04, QStringLiteral("wrong"))};
    store(rounds);
    WindowServices services;
    services.chooseFileToSave = [&](QWidget *, const QString &, const QString &) {
        return path(QStringLiteral("history.json"));
    };
    const auto dialog = openDialog(services);
    dialog->findChild<QPushButton *>(QStringLiteral("exportJson"))->click();

    const std::vector<ReadDocument> read =
        ReadResultDocuments(ReadFile(path(QStringLiteral("history.json"))));
    QCOMPARE(read.size(), std::size_t{3});
    // The file is written newest first, so the wrong round comes first. It is refused by itself,
    // without stopping the documents after it from being read.
    QVERIFY(!read[0].document);
    QCOMPARE(read[0].refusal, DocumentRefusal::NotCorrect);
    for (std::size_t k = 1; k < 3; ++k) {
        QVERIFY2(read[k].document, qPrintable(read[k].detail));
        const ResultDocument &document = *read[k].document;
        // Undoes the reversed order: document 1 belongs to rounds[1] and document 2 to rounds[0].
        const StoredRound &round = rounds[2 - k];
        QCOMPARE(document.host, round.host);
        QCOMPARE(document.finished, round.finished);
        QCOMPARE(document.digits, round.digits);
        QCOMPARE(document.workers, round.workers);
        QCOMPARE(document.meanSeconds, *round.meanSeconds);
        QVERIFY(document.notComparable.isEmpty());
    }
}

void TestHistoryDialog::failedExportIsReported()
{
    store({Sample(Utc(2026, 1, 1, 10), 8192, 2, 0.0431)});
    WindowServices services;
    services.chooseFileToSave = [&](QWidget *, const QString &, const QString &) {
        // The folder does not exist, so the file cannot be created there.
        return path(QStringLiteral("missing folder/history.csv"));
    };
    const auto dialog = openDialog(services);
    QString message;
    AnswerMessageBox(QStringLiteral("OK"), message);
    dialog->findChild<QPushButton *>(QStringLiteral("exportCsv"))->click();
    QVERIFY2(message.startsWith(QStringLiteral("Die Datei ") + path(QStringLiteral("missing "))) &&
                 message.contains(QStringLiteral("konnte nicht geschrieben werden")),
             qPrintable(message));
}

void TestHistoryDialog::importRanksAndRefuses_data()
{
    QTest::addColumn<QByteArray>("refused");
    QTest::addColumn<QString>("reason");

    // An acceptable document of another machine. Most rows below spoil a single value of it, so
    // that the reason shown can be traced to that value.
    StoredRound other = Sample(Utc(2026, 2, 1, 10), 8192, 2, 0.5);
    other.host = QStringLiteral("alpha");
    // Both workers took 0.5 seconds, so a mean of 0.25 contradicts the times in the same document.
    QTest::newRow("edited mean") << DocumentJson(other, [](QJsonObject &document) {
        QJsonObject summary = document[QStringLiteral("summary")].toObject();
        summary[QStringLiteral("mean_seconds")] = 0.25;
        document[QStringLiteral("summary")] = summary;
    }) << QStringLiteral("die Zeiten passen nicht zum Mittelwert");
    // The checksum for 8192 digits is known, so a different one is noticed although the document
    // still calls the result correct.
    QTest::newRow("edited result") << DocumentJson(other, [](QJsonObject &document) {
        SetResults(document, QStringLiteral("crc32"), 1234);
    }) << QStringLiteral("Prüfsumme passt nicht zu 8192 Stellen");
    QTest::newRow("later schema") << DocumentJson(other, [](QJsonObject &document) {
        document[QStringLiteral("schema_version")] = 4;
    }) << QStringLiteral("Schema-Version 4 ist unbekannt");
    QTest::newRow("unchecked result")
        << DocumentJson(Sample(Utc(2026, 2, 1, 10), 8192, 2, 0.5, QStringLiteral("unchecked")))
        << QStringLiteral("das Ergebnis ist nicht „richtig“");
    QTest::newRow("failed worker") << DocumentJson(other, [](QJsonObject &document) {
        SetResults(document, QStringLiteral("status"), QStringLiteral("failed"));
    }) << QStringLiteral("ein Prozess ist fehlgeschlagen");
    // Cut off after a key, so the file cannot be parsed at all.
    QTest::newRow("not JSON") << QByteArray("{\"program\": ")
                              << QStringLiteral("die Datei ist kein lesbares JSON");
}

void TestHistoryDialog::importRanksAndRefuses()
{
    QFETCH(QByteArray, refused);
    QFETCH(QString, reason);

    // This machine enters the ranking with its best comparable time, 0.9. The throttled round is
    // faster, at 0.1, but must not count.
    store({Sample(Utc(2026, 1, 1, 10), 8192, 2, 1.0), Sample(Utc(2026, 1, 2, 10), 8192, 2, 0.9),
           Throttled(Sample(Utc(2026, 1, 3, 10), 8192, 2, 0.1))});
    StoredRound faster = Sample(Utc(2026, 2, 1, 10), 8192, 2, 0.5);
    faster.host = QStringLiteral("alpha");
    faster.processor = QStringLiteral("Fast CPU");
    StoredRound slower = Sample(Utc(2026, 2, 2, 10), 8192, 2, 2.0);
    slower.host = QStringLiteral("beta");
    StoredRound onBattery = Sample(Utc(2026, 2, 3, 10), 8192, 2, 0.2);
    onBattery.host = QStringLiteral("gamma");
    onBattery.notComparable = QStringLiteral(R"([{"reason":"battery","worker":null}])");
    StoredRound otherCount = Sample(Utc(2026, 2, 4, 10), 16384, 2, 0.3);
    otherCount.host = QStringLiteral("delta");
    // A file may hold a single document or an array of them. The place in the array matters below:
    // the round on battery is the second.
    QJsonArray several{StoredRoundDocument(slower), StoredRoundDocument(onBattery),
                       StoredRoundDocument(otherCount)};
    QVERIFY(WriteFile(path(QStringLiteral("alpha.json")), DocumentJson(faster)));
    QVERIFY(WriteFile(path(QStringLiteral("others.json")), ReportJson(QJsonDocument(several))));
    QVERIFY(WriteFile(path(QStringLiteral("refused.json")), refused));

    WindowServices services;
    services.chooseFilesToOpen = [&](QWidget *, const QString &, const QString &) {
        return QStringList{path(QStringLiteral("alpha.json")), path(QStringLiteral("others.json")),
                           path(QStringLiteral("refused.json"))};
    };
    const auto dialog = openDialog(services);
    // The ranking is for the chosen counts, so delta with its 16384 digits is imported but does
    // not appear among the times.
    Choose(dialog->digitChoice(), 8192);
    Choose(dialog->workerChoice(), 2);
    dialog->findChild<QPushButton *>(QStringLiteral("import"))->click();

    const OtherMachinesPanel &others = dialog->otherMachines();
    RankingChart &ranking = others.ranking();
    // Ascending by time, with the flag set for this machine's entry alone. The round on battery,
    // at 0.2, would lead if it were ranked.
    const std::vector<RankedTime> expected{
        {QStringLiteral("alpha – Fast CPU"), 0.5, false},
        {QStringLiteral("bench-01 – Test CPU (dieser Rechner)"), 0.9, true},
        {QStringLiteral("beta – Test CPU"), 2.0, false}};
    QCOMPARE(ranking.times(), expected);
    QVERIFY(ranking.accessibleDescription().startsWith(
        QStringLiteral("1. alpha – Fast CPU: 0,5 sek.; 2. bench-01")));
    const QTreeWidget &refusedList = others.refusedList();
    QCOMPARE(refusedList.topLevelItemCount(), 1);
    QCOMPARE(refusedList.topLevelItem(0)->text(0), QStringLiteral("refused.json"));
    QCOMPARE(refusedList.topLevelItem(0)->text(1), reason);
    const QTreeWidget &notComparable = others.notComparableList();
    QCOMPARE(notComparable.topLevelItemCount(), 1);
    // A document from an array is named by its file and its number, counted from 1.
    QCOMPARE(notComparable.topLevelItem(0)->text(0), QStringLiteral("others.json (Nr. 2)"));
    QCOMPARE(notComparable.topLevelItem(0)->text(4), QStringLiteral("Betrieb mit Akku"));
    // The imported count is offered too.
    QVERIFY(dialog->digitChoice().findData(16384) >= 0);

    // The bars grow with the time; this machine's stands out from the others'.
    dialog->findChild<QTabWidget *>()->setCurrentWidget(&dialog->otherMachines());
    QVERIFY(ranking.isVisible());
    QVERIFY(ranking.barRect(0).width() < ranking.barRect(1).width() &&
            ranking.barRect(1).width() < ranking.barRect(2).width());
    const QImage image = ranking.grab().toImage();
    // Samples the middle of a bar, scaled from widget coordinates to the pixels of the image.
    const auto barColour = [&](std::size_t k) {
        return image.pixelColor((ranking.barRect(k).center() * image.devicePixelRatio()).toPoint());
    };
    const QColor base = ranking.palette().color(QPalette::Base);
    QVERIFY(barColour(0) != base && barColour(1) != base);
    QVERIFY(barColour(1) != barColour(0));
    // Bars 0 and 2 belong to other machines and share a colour; bar 1 is this machine's.
    QCOMPARE(barColour(2), barColour(0));

    // A second import of the same files adds none of their documents again.
    dialog->findChild<QPushButton *>(QStringLiteral("import"))->click();
    QCOMPARE(ranking.times().size(), expected.size());
}

void TestHistoryDialog::sizeKeptInSettings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("opened"); // empty: the size of a first opening
    QTest::addColumn<QByteArray>("saved");

    // The new section goes to the end, and the settings already in the file stay.
    QTest::newRow("first opening")
        << QByteArray("[TMainPI]\r\nedit1_Value=16384\r\n") << QSize()
        << QByteArray("[TMainPI]\r\nedit1_Value=16384\r\n[Verlauf]\r\nWidth=900\r\nHeight=700\r\n");
    // The numbers are replaced in place: the section stays first and the file keeps its plain line
    // feeds.
    QTest::newRow("size kept")
        << QByteArray("[Verlauf]\nWidth=1000\nHeight=640\n[TMainPI]\nedit1_Value=16384\n")
        << QSize(1000, 640)
        << QByteArray("[Verlauf]\nWidth=900\nHeight=700\n[TMainPI]\nedit1_Value=16384\n");
    // One unusable number is enough to drop both: the valid height of 640 is not used either.
    QTest::newRow("no number") << QByteArray("[Verlauf]\r\nWidth=abc\r\nHeight=640\r\n") << QSize()
                               << QByteArray("[Verlauf]\r\nWidth=900\r\nHeight=700\r\n");
    QTest::newRow("not positive") << QByteArray("[Verlauf]\r\nWidth=-5\r\nHeight=640\r\n")
                                  << QSize()
                                  << QByteArray("[Verlauf]\r\nWidth=900\r\nHeight=700\r\n");
}

void TestHistoryDialog::sizeKeptInSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, opened);
    QFETCH(QByteArray, saved);

    // Opened without a settings file, so this is the default size that the rows without a usable
    // size are compared with. The dialog is destroyed at the end of the statement without being
    // closed, and the next line checks that this writes no file.
    const QSize firstOpening = openDialog()->size();
    QVERIFY(!QFile::exists(path(QStringLiteral("Nolvak.cfg"))));
    QVERIFY(WriteFile(path(QStringLiteral("Nolvak.cfg")), file));
    const auto dialog = openDialog();
    QCOMPARE(dialog->size(), opened.isValid() ? opened : firstOpening);
    dialog->resize(900, 700);
    // Closing is what saves the size; the resize before it makes the saved numbers differ from
    // those read.
    dialog->close();
    QCOMPARE(ReadFile(path(QStringLiteral("Nolvak.cfg"))), saved);
}

// Ctrl+H and the columns' context menus open the dialog, once: a second time raises it. The
// window's close closes it, which keeps its size.
void TestHistoryDialog::openedFromTheWindow()
{
    WindowFixture fixture;
    // The window reads the fixture's results file, not the user file that store takes by default.
    store({Sample(Utc(2026, 1, 1, 10), 8192, 2, 1.0)}, fixture.resultsFile());
    TMainPI &window = fixture.show();
    // The shortcut is handled only in an active window, so the key must not be sent earlier.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(!window.findChild<HistoryDialog *>());
    QTest::keyClick(window.windowHandle(), Qt::Key_H, Qt::ControlModifier);
    QTRY_VERIFY(window.findChild<HistoryDialog *>());
    auto *dialog = window.findChild<HistoryDialog *>();
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    // The rounds are read after the dialog opens, so the row count is waited for.
    QTRY_COMPARE(dialog->ownRounds().shownRounds().rowCount(), 1);

    auto *memo = fixture.child<DigitMemo>(QStringLiteral("Memo3"));
    QAction *history = nullptr; // the window's; the menu's own actions go with the menu
    {
        // The menu is destroyed at the end of the block, and the action found in it is triggered
        // after that.
        const std::unique_ptr<QMenu> menu = memo->createContextMenu();
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Verlauf…"))
                history = action;
    }
    QVERIFY(history);
    QCOMPARE(history->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    history->trigger();
    QCOMPARE(window.findChildren<HistoryDialog *>().size(), 1);

    // A run the window stores meanwhile joins the open dialog's rounds, standing and all.
    fixture.child<QSpinBox>(QStringLiteral("edit1"))->setValue(30);
    window.Button3Click();
    // The window really computes the 30 digits, so the wait is up to two minutes.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->ownRounds().shownRounds().rowCount(), 2, 120'000);
    // Waited for separately, since the row may be there before its standing is read.
    QTRY_COMPARE(ShownRow(*dialog, 0).at(5), QStringLiteral("ungeprüft"));

    dialog->close();
    // A closed dialog is deleted later, from the event loop. The next trigger must therefore
    // create a new one instead of raising the old.
    QTRY_VERIFY(!window.findChild<HistoryDialog *>());
    history->trigger();
    QVERIFY(window.findChild<HistoryDialog *>());
    window.findChild<HistoryDialog *>()->resize(880, 620);
    fixture.closeAndDestroy();
    const QByteArray settings = fixture.readSettings();
    // Window and dialog save to the same file, so both sections must be in it: neither may
    // overwrite the other's.
    QVERIFY2(settings.contains("[Verlauf]\r\nWidth=880\r\nHeight=620\r\n"), settings.constData());
    QVERIFY(settings.contains("[TMainPI]"));
}

QTEST_MAIN(TestHistoryDialog)
#include "tst_historydialog.moc"
