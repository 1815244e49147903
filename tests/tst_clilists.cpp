/*
 * Checks what nolvak-cli prints for stored rounds and for compared machines, without reading a
 * file or a database. Small builders make complete documents and rounds in memory, and a test
 * changes only the fields it is about. MixedFiles is shared by the ranking, text and JSON tests,
 * so they all describe the same four files and a change to it shows in each of them. Documents go
 * through CompareMachines first and its result is then formatted; rounds go straight to
 * HistoryLines or OutcomeOf.
 */
#include "cli/HistoryReport.h"
#include "cli/MachineComparison.h"
#include "cli/MachineComparisonReport.h"
#include "runs/RoundOutcome.h"
#include "tests/UtcTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

// nolvak-cli's lists: the stored rounds of --history and the machines that --compare ranks.
class TestCliLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ranking_data();
    void ranking();
    void comparisonText();
    void comparisonJson();
    void historyLines();
    void roundOutcome_data();
    void roundOutcome();
};

// Qt Test keeps the table's cells as QVariant, so the types used as columns below must be known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(StoredRound)
Q_DECLARE_METATYPE(std::vector<DocumentFile>)

namespace {

// Fills a document with fixed values except for the parameters. The two last lists run in
// parallel: entry k of notComparableWorkers is the worker that reason k is about, and 0 stands for
// none. With the reasons disturbed_worker and load_too_high, {2, 0} is printed as
// "disturbed_worker:2,load_too_high".
ResultDocument Document(const QString &host, int digits, int workers, double meanSeconds,
                        const QStringList &notComparable = {},
                        const QList<int> &notComparableWorkers = {})
{
    ResultDocument document;
    document.host = host;
    document.os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    document.processor = QStringLiteral("CPU of ") + host;
    document.engineKernel = QStringLiteral("avx2");
    document.digits = digits;
    document.workers = workers;
    document.priority = QStringLiteral("normal");
    document.meanSeconds = meanSeconds;
    document.finished = UtcTime(QDate(2026, 12, 1), QTime(9, 26, 53));
    document.notComparable = notComparable;
    document.notComparableWorkers = notComparableWorkers;
    return document;
}

ReadDocument Accepted(const ResultDocument &document)
{
    return {document, {}, {}};
}

// The counterpart of Accepted: there is no document, only the kind of refusal and the detail that
// the message puts in brackets.
ReadDocument Refused(DocumentRefusal refusal, const QString &detail)
{
    return {std::nullopt, refusal, detail};
}

// The empty last field means that the file could be read. For an unreadable file it holds the
// reason and the list of documents is empty, as for d.json below.
DocumentFile File(const QString &name, std::vector<ReadDocument> documents)
{
    return {name, std::move(documents), {}};
}

// a.json: one machine; b.json: two, one of them slower by a quarter, and one document refused;
// c.json: not comparable; d.json: unreadable.
std::vector<DocumentFile> MixedFiles()
{
    // The order and the times matter to the expected texts. The refused document is the second of
    // b.json and must be reported as document 2, and gamma, though the fastest with 0.3 s, must
    // not take rank 1 from alpha.
    return {
        File(QStringLiteral("a.json"), {Accepted(Document(QStringLiteral("alpha"), 8192, 2, 0.4))}),
        File(QStringLiteral("b.json"),
             {Accepted(Document(QStringLiteral("beta"), 8192, 2, 0.5)),
              Refused(DocumentRefusal::CrcMismatch,
                      QStringLiteral("run 1, worker 2: 12345, expected 2940059114"))}),
        File(QStringLiteral("c.json"),
             {Accepted(Document(
                 QStringLiteral("gamma"), 8192, 2, 0.3,
                 {QStringLiteral("disturbed_worker"), QStringLiteral("load_too_high")}, {2, 0}))}),
        {QStringLiteral("d.json"), {}, QStringLiteral("no such file or directory")},
    };
}

// "host rank percent" of each ranked document, in its order.
QStringList RankedSummary(const MachineComparison &comparison)
{
    QStringList summary;
    for (const RankedDocument &ranked : comparison.ranked)
        summary << QStringLiteral("%1 %2 %3")
                       .arg(ranked.document.host)
                       .arg(ranked.rank)
                       .arg(ranked.percentSlower, 0, 'f', 1);
    return summary;
}

// Builds a round of one run with two workers, both correct and undisturbed. The change is applied
// last, so it can override any field and also remove or replace results.
StoredRound Round(const std::function<void(StoredRound &)> &change = {})
{
    StoredRound round;
    round.program = QStringLiteral("nolvak-cli");
    round.finished = UtcTime(QDate(2026, 12, 1), QTime(9, 26, 53));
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
    // Without an argument the function object is empty, and calling it would throw
    // std::bad_function_call.
    if (change)
        change(round);
    return round;
}

} // namespace

// The aligned history shows local time.
void TestCliLists::initTestCase()
{
    // Berlin is one hour ahead of UTC in December, so 09:26:53Z must appear as 10:26 in the
    // aligned list.
    qputenv("TZ", "Europe/Berlin");
}

void TestCliLists::ranking_data()
{
    QTest::addColumn<std::vector<DocumentFile>>("files");
    QTest::addColumn<QStringList>("ranked");
    QTest::addColumn<int>("notComparable");
    QTest::addColumn<int>("refused");

    const auto file = [](const std::vector<ResultDocument> &documents) {
        std::vector<ReadDocument> read;
        for (const ResultDocument &document : documents)
            read.push_back(Accepted(document));
        return std::vector<DocumentFile>{File(QStringLiteral("all.json"), read)};
    };
    // Percentages count from the fastest of the same group, not of the whole list. For 8192 digits
    // and 2 workers that is c with 0.4 s: a is 0.5 / 0.4 = 1.25, so 25 % slower, and e is 0.8 /
    // 0.4 = 2, so 100 % slower. d and b are alone in their groups and rank first there.
    QTest::newRow("groups by digits, then workers, fastest first")
        << file({Document(QStringLiteral("a"), 8192, 2, 0.5),
                 Document(QStringLiteral("b"), 16384, 1, 1.0),
                 Document(QStringLiteral("c"), 8192, 2, 0.4),
                 Document(QStringLiteral("d"), 8192, 1, 0.3),
                 Document(QStringLiteral("e"), 8192, 2, 0.8)})
        << QStringList{QStringLiteral("d 1 0.0"), QStringLiteral("c 1 0.0"),
                       QStringLiteral("a 2 25.0"), QStringLiteral("e 3 100.0"),
                       QStringLiteral("b 1 0.0")}
        << 0 << 0;
    // Equal times do not share a rank: the one that came first gets 1, the other 2, both at 0 %.
    QTest::newRow("equal times keep their order")
        << file({Document(QStringLiteral("x"), 8192, 1, 0.5),
                 Document(QStringLiteral("y"), 8192, 1, 0.5)})
        << QStringList{QStringLiteral("x 1 0.0"), QStringLiteral("y 2 0.0")} << 0 << 0;
    // Two are refused: one document of b.json, and d.json as a whole, which counts once although
    // it has no documents.
    QTest::newRow("set apart and refused")
        << MixedFiles() << QStringList{QStringLiteral("alpha 1 0.0"), QStringLiteral("beta 2 25.0")}
        << 1 << 2;
}

void TestCliLists::ranking()
{
    QFETCH(std::vector<DocumentFile>, files);
    QFETCH(QStringList, ranked);
    QFETCH(int, notComparable);
    QFETCH(int, refused);
    const MachineComparison comparison = CompareMachines(files);
    QCOMPARE(RankedSummary(comparison), ranked);
    QCOMPARE(static_cast<int>(comparison.notComparable.size()), notComparable);
    QCOMPARE(static_cast<int>(comparison.refused.size()), refused);
}

void TestCliLists::comparisonText()
{
    const MachineComparison comparison = CompareMachines(MixedFiles());
    // With true the columns are padded for a reader and reasons are written out. The document
    // number appears only for b.json, the one file here that holds more than one document.
    QCOMPARE(ComparisonLines(comparison, true),
             QStringList({
                 "rank  host   processor     kernel  digits  workers  mean s  relative  file",
                 "   1  alpha  CPU of alpha  avx2      8192        2     0.4   fastest  a.json",
                 "   2  beta   CPU of beta   avx2      8192        2     0.5   +25.0 %  b.json, "
                 "document 1",
                 "",
                 "not comparable:",
                 "host   processor     kernel  digits  workers  mean s  file    why",
                 "gamma  CPU of gamma  avx2      8192        2     0.3  c.json  worker 2 was "
                 "disturbed; load before start above half the logical cpus",
             }));
    // With false the rows are tab-separated for programs: no heading, a first field that tells the
    // two kinds of row apart, "-" where there is no rank, reasons as codes, and a document number
    // in every row. Refused documents are in neither form; RefusedLines gives them.
    QCOMPARE(ComparisonLines(comparison, false),
             QStringList({
                 "ranked\t1\talpha\tCPU of alpha\tavx2\t8192\t2\t0.4\t0.0\ta.json\t1",
                 "ranked\t2\tbeta\tCPU of beta\tavx2\t8192\t2\t0.5\t25.0\tb.json\t1",
                 "not_comparable\t-\tgamma\tCPU of gamma\tavx2\t8192\t2\t0.3\t"
                 "disturbed_worker:2,load_too_high\tc.json\t1",
             }));
    QCOMPARE(RefusedLines(comparison),
             QStringList({
                 "nolvak-cli: b.json, document 2: not compared: a CRC-32 is not the known one "
                 "(run 1, worker 2: 12345, expected 2940059114)",
                 "nolvak-cli: d.json: not compared: cannot be read: no such file or directory",
             }));
}

void TestCliLists::comparisonJson()
{
    QJsonParseError error;
    const QJsonObject root =
        QJsonDocument::fromJson(ComparisonJson(CompareMachines(MixedFiles())), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray ranked = root[QStringLiteral("ranked")].toArray();
    QCOMPARE(ranked.size(), 2);
    const QJsonObject slower = ranked[1].toObject();
    QCOMPARE(slower[QStringLiteral("host")].toString(), QStringLiteral("beta"));
    QCOMPARE(slower[QStringLiteral("rank")].toInt(), 2);
    QCOMPARE(slower[QStringLiteral("percent_slower")].toDouble(), 25.0);
    QCOMPARE(slower[QStringLiteral("file")].toString(), QStringLiteral("b.json"));
    QCOMPARE(slower[QStringLiteral("document")].toInt(), 1);
    QCOMPARE(slower[QStringLiteral("timestamp")].toString(),
             QStringLiteral("2026-12-01T09:26:53Z"));
    const QJsonArray reasons =
        root[QStringLiteral("not_comparable")][0][QStringLiteral("reasons")].toArray();
    // The worker is null where the document's list held 0, so a reader of the JSON need not know
    // that 0 means none. The order of the reasons counts, the order of keys within an object does
    // not.
    QCOMPARE(reasons,
             QJsonArray({QJsonObject{{QStringLiteral("reason"), QStringLiteral("disturbed_worker")},
                                     {QStringLiteral("worker"), 2}},
                         QJsonObject{{QStringLiteral("reason"), QStringLiteral("load_too_high")},
                                     {QStringLiteral("worker"), QJsonValue::Null}}}));
    const QJsonArray refused = root[QStringLiteral("refused")].toArray();
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused[0][QStringLiteral("refusal")].toString(), QStringLiteral("crc_mismatch"));
    QCOMPARE(refused[0][QStringLiteral("document")].toInt(), 2);
    QCOMPARE(refused[1][QStringLiteral("refusal")].toString(), QStringLiteral("unreadable"));
    // An unreadable file has no document that a number could point to; null tells this apart from
    // a refused document, which is counted from 1.
    QVERIFY(refused[1][QStringLiteral("document")].isNull());
    QCOMPARE(refused[1][QStringLiteral("detail")].toString(),
             QStringLiteral("no such file or directory"));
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
            // With one worker only the first result may stay; the lines below then change that
            // remaining one.
            round.results.pop_back();
            round.results[0].verdict = QStringLiteral("unchecked");
            round.results[0].disturbed = true;
            // The stored list names only the battery. That worker 1 was disturbed comes from the
            // flag on its result, and the report must join both in this order.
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
    // The form for programs gives the time in UTC with its seconds, unlike the local minutes
    // above, so the TZ setting must not show here.
    QCOMPARE(HistoryLines(rounds, false),
             QStringList({
                 "2026-12-01T09:26:53Z\t8192\t2\tavx2\t0.0375\tcorrect\tnolvak-cli\tbench-01\tyes",
                 "2026-11-30T09:26:53Z\t100\t1\tavx2\t0.0375\tunchecked\tnolvak\tbench-01\t"
                 "battery,disturbed_worker:1",
             }));
}

// The rows fix which verdict speaks for a round whose results differ: wrong comes before failed,
// failed before unchecked, and correct is left only if both results are correct.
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
        // A worker that failed has its run, its number and the error text in the last field;
        // everything between stays empty, so there is no verdict to weigh for it.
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
    QCOMPARE(RoundOutcomeName(OutcomeOf(round)), outcome);
}

QTEST_GUILESS_MAIN(TestCliLists)
#include "tst_clilists.moc"
