/*
 * Checks the reader of result documents and the writer that turns a stored round into one. For the
 * reader, a real document is loaded, one value is changed by path, and the text goes to
 * ReadResultDocuments, which returns for each document either its contents or a refusal with a
 * detail. For the writer, a sample round goes through StoredRoundDocument and ReportJson and back
 * into the same reader, and its keys are compared with the real document's. The sample round and
 * the real document both describe two runs of two workers at 8192 digits, so the same known CRC-32
 * applies to both.
 */
#include "runs/ReportJson.h"
#include "runs/ResultDocument.h"
#include "tests/TestFiles.h"
#include "tests/UtcTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

// nolvak-cli's JSON documents read back and checked, and stored rounds written as such documents.
class TestResultDocument : public QObject
{
    Q_OBJECT

private slots:
    void realDocumentReadWhole();
    // QtTest calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void checks_data();
    void checks();
    void severalDocumentsInOneFile_data();
    void severalDocumentsInOneFile();
    void storedRoundReadsBack_data();
    void storedRoundReadsBack();
    void storedRoundHasTheReportsKeys();
};

// QtTest's data tables carry these types as QVariant values. The macro has to stand outside any
// namespace, hence its place before the anonymous one.
Q_DECLARE_METATYPE(DocumentRefusal)
Q_DECLARE_METATYPE(StoredRound)

namespace {

// The reader compares each result's CRC-32 with the known one for the digit count, so the sample
// round has to carry this exact value to be accepted.
constexpr quint32 Crc8K = 2'940'059'114u;

// nolvak-cli -d 8K -w 2 -r 2 --json on a loaded machine: both workers disturbed, load too high.
QJsonObject RealDocument()
{
    // Text that does not parse gives an empty object here rather than an error, which would show
    // up only in the tests that use it.
    return QJsonDocument::fromJson(ReadTestData(QStringLiteral("documents/nolvak-cli-8k.json")))
        .object();
}

// node with the value at path ("runs.1.results.0.seconds", array indices from 0) replaced, or
// removed for an undefined value.
QJsonValue Edited(QJsonValue node, QStringList path, const QJsonValue &value)
{
    // Each level takes one step off its own copy of the path. For "runs.1.results" that is the
    // object key runs, then index 1, then the key results, and the changed copies are put back on
    // the way out. The path must not be empty and must end in an object key, because the array
    // branch goes one level deeper whatever remains.
    const QString key = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        array[key.toInt()] = Edited(array[key.toInt()], path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    // Removal waits for the last key. Higher up, an undefined value is only being handed down, and
    // removing there would drop the whole branch.
    if (path.isEmpty() && value.isUndefined())
        object.remove(key);
    else
        object[key] = path.isEmpty() ? value : Edited(object[key], path, value);
    return object;
}

// Returns a changed copy and leaves the given document as it was, so many rows can start from the
// same real one.
QJsonObject With(const QJsonObject &document, const QString &path, const QJsonValue &value)
{
    return Edited(document, path.split(u'.'), value).toObject();
}

QByteArray Json(const QJsonObject &document)
{
    return QJsonDocument(document).toJson();
}

// Two runs of two workers, all correct, stored by nolvak-cli.
StoredRound Round(const std::function<void(StoredRound &)> &change = {})
{
    StoredRound round;
    round.program = QStringLiteral("nolvak-cli");
    round.finished = UtcTime(QDate(2026, 12, 1), QTime(9, 26, 53));
    round.host = QStringLiteral("bench-01");
    round.version = QStringLiteral("1.01");
    round.os = QStringLiteral("Debian GNU/Linux 12 (bookworm), build 44");
    round.processor = QStringLiteral("AMD Ryzen 7 5800X 8-Core Processor");
    round.kernelRelease = QStringLiteral("6.1.0-18-amd64");
    round.engineKernel = QStringLiteral("avx2");
    round.digits = 8192;
    round.workers = 2;
    round.priority = QStringLiteral("normal");
    // Conditions and reasons are held as JSON text inside the round; the written document has them
    // as nested values, which the tests below read by key.
    round.conditions = QStringLiteral(R"({"power":"battery"})");
    round.notComparable = QStringLiteral(R"([{"reason":"battery","worker":null}])");
    const double seconds[] = {2, 0.25, 1, 0.75}; // whole seconds written with a decimal point
    for (int run = 1; run <= 2; ++run) {
        for (int worker = 1; worker <= 2; ++worker) {
            StoredResult result;
            result.run = run;
            result.worker = worker;
            // The index runs over workers within runs: run 1 gets 2 and 0.25, run 2 gets 1 and
            // 0.75. They add up to 4 over four results, which is the mean of 1 set below.
            result.seconds = seconds[(run - 1) * 2 + worker - 1];
            result.crc = Crc8K;
            result.verdict = QStringLiteral("correct");
            // Worker 2 is therefore on CPU 1, which the count of wrong results by CPU relies on.
            result.cpu = worker - 1;
            result.cpuShare = 0.99;
            result.disturbed = false;
            round.results.push_back(result);
        }
    }
    round.meanSeconds = 1;
    // The change comes last so that it can overwrite anything filled in above, including the mean.
    // The default is an empty function, and calling that would throw.
    if (change)
        change(round);
    return round;
}

// QJsonObject returns its keys sorted, so two lists compare equal whatever order the fields were
// written in. A value that is not an object gives an empty list.
QStringList KeysOf(const QJsonValue &value)
{
    return value.toObject().keys();
}

} // namespace

void TestResultDocument::realDocumentReadWhole()
{
    const std::vector<ReadDocument> read =
        ReadResultDocuments(ReadTestData(QStringLiteral("documents/nolvak-cli-8k.json")));
    QCOMPARE(read.size(), std::size_t{1});
    // A refused document leaves the optional empty, so this check has to come before it is
    // dereferenced; the detail then says why it was refused.
    QVERIFY2(read[0].document, qPrintable(read[0].detail));
    const ResultDocument &document = *read[0].document;
    QCOMPARE(document.host, QStringLiteral("vm"));
    QCOMPARE(document.os, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    QCOMPARE(document.processor, QStringLiteral("Oxide Virtual Turin-like Processor"));
    QCOMPARE(document.engineKernel, QStringLiteral("avx512"));
    QCOMPARE(document.digits, 8192);
    QCOMPARE(document.workers, 2);
    QCOMPARE(document.priority, QStringLiteral("normal"));
    QCOMPARE(document.meanSeconds, 0.097);
    QCOMPARE(document.finished, UtcTime(QDate(2026, 12, 18), QTime(0, 44, 4)));
    QCOMPARE(document.notComparable,
             QStringList({QStringLiteral("disturbed_worker"), QStringLiteral("disturbed_worker"),
                          QStringLiteral("load_too_high")}));
    // This list runs parallel to the reasons above: workers 1 and 2 were disturbed, and 0 stands
    // for a reason that concerns no single worker, here the load.
    QCOMPARE(document.notComparableWorkers, QList<int>({1, 2, 0}));
}

void TestResultDocument::checks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<DocumentRefusal>("refusal");
    QTest::addColumn<QString>("detail");

    const QJsonObject real = RealDocument();
    // The refusal and detail columns are mere fillers in accepted rows, since the test returns
    // before comparing them.
    const auto accepted = [](const char *name, const QJsonObject &document) {
        QTest::newRow(name) << Json(document) << true << DocumentRefusal{} << QString();
    };
    // Takes bytes rather than an object because some rows hold text that is no JSON object at all.
    const auto refused = [](const char *name, const QByteArray &json, DocumentRefusal refusal,
                            const QString &detail) {
        QTest::newRow(name) << json << false << refusal << detail;
    };
    accepted("window export", With(real, QStringLiteral("program"), QStringLiteral("nolvak")));
    // A document without schema_version is read as the first version, and the other three fields
    // may be absent as well.
    QJsonObject firstVersion = real;
    for (const char *key : {"schema_version", "host", "timestamp", "not_comparable"})
        firstVersion.remove(QLatin1StringView(key));
    accepted("version 1 without host, timestamp, not_comparable", firstVersion);
    // The mean is off by about a ten-billionth of a second, so it must be compared with a
    // tolerance; an exact comparison would refuse this row.
    accepted("mean written from milliseconds",
             With(real, QStringLiteral("summary.mean_seconds"), 0.097 * (1 + 1e-9)));

    // Dropping the last 20 bytes cuts off the closing brace. The detail is the JSON parser's own
    // message.
    refused("not JSON", Json(real).chopped(20), DocumentRefusal::NotJson,
            QStringLiteral("unterminated object"));
    refused("a number", "3", DocumentRefusal::NotJson, QStringLiteral("illegal value"));
    refused("another program", Json(With(real, QStringLiteral("program"), QStringLiteral("other"))),
            DocumentRefusal::NotNolvak, QStringLiteral("other"));
    refused("no program", Json(With(real, QStringLiteral("program"), QJsonValue::Undefined)),
            DocumentRefusal::NotNolvak, QString());
    refused("schema 4", Json(With(real, QStringLiteral("schema_version"), 4)),
            DocumentRefusal::UnknownSchema, QStringLiteral("4"));
    // Cut to an integer, 1.5 would pass for schema 1, so the number has to be checked as it
    // stands.
    refused("schema 1.5", Json(With(real, QStringLiteral("schema_version"), 1.5)),
            DocumentRefusal::UnknownSchema, QStringLiteral("1.5"));
    refused("digits as text", Json(With(real, QStringLiteral("digits"), QStringLiteral("8192"))),
            DocumentRefusal::Incomplete, QStringLiteral("digits"));
    refused("no workers", Json(With(real, QStringLiteral("workers"), QJsonValue::Undefined)),
            DocumentRefusal::Incomplete, QStringLiteral("workers"));
    refused("no kernel", Json(With(real, QStringLiteral("kernel"), QJsonValue::Null)),
            DocumentRefusal::Incomplete, QStringLiteral("kernel"));
    refused("no runs", Json(With(real, QStringLiteral("runs"), QJsonArray())),
            DocumentRefusal::Incomplete, QStringLiteral("runs"));
    // Paths count from 0 and details from 1: runs.1 in the path is reported as run 2.
    refused("a run without results",
            Json(With(real, QStringLiteral("runs.1.results"), QJsonValue::Undefined)),
            DocumentRefusal::Incomplete, QStringLiteral("run 2: results"));
    refused("finished without seconds",
            Json(With(real, QStringLiteral("runs.0.results.1.seconds"), QJsonValue::Null)),
            DocumentRefusal::Incomplete, QStringLiteral("run 1, worker 2: seconds"));
    // Converted to an unsigned 32-bit number, -1 would become 4294967295 and look like a possible
    // CRC-32, so the sign must be checked first.
    refused("negative crc32", Json(With(real, QStringLiteral("runs.0.results.0.crc32"), -1)),
            DocumentRefusal::Incomplete, QStringLiteral("run 1, worker 1: crc32"));
    refused("mean zero", Json(With(real, QStringLiteral("summary.mean_seconds"), 0)),
            DocumentRefusal::Incomplete, QStringLiteral("summary.mean_seconds"));
    refused("no summary", Json(With(real, QStringLiteral("summary"), QJsonValue::Undefined)),
            DocumentRefusal::Incomplete, QStringLiteral("summary.mean_seconds"));
    refused("not_comparable without reason",
            Json(With(real, QStringLiteral("not_comparable.0.reason"), QJsonValue::Null)),
            DocumentRefusal::Incomplete, QStringLiteral("not_comparable"));
    refused("interrupted",
            Json(With(real, QStringLiteral("interrupted"), QStringLiteral("SIGINT"))),
            DocumentRefusal::Interrupted, QStringLiteral("SIGINT"));
    refused("failed worker",
            Json(With(real, QStringLiteral("runs.1.results.0.status"), QStringLiteral("failed"))),
            DocumentRefusal::Failed, QStringLiteral("run 2, worker 1: failed"));
    refused("verdict wrong",
            Json(With(real, QStringLiteral("runs.0.results.1.verdict"), QStringLiteral("wrong"))),
            DocumentRefusal::NotCorrect, QStringLiteral("run 1, worker 2: wrong"));
    // Not only a wrong verdict is refused: a result that was not checked does not count as correct
    // either.
    refused(
        "verdict unchecked",
        Json(With(real, QStringLiteral("runs.1.results.1.verdict"), QStringLiteral("unchecked"))),
        DocumentRefusal::NotCorrect, QStringLiteral("run 2, worker 2: unchecked"));
    // The verdict still says correct here, so the refusal can only come from comparing the CRC-32
    // itself with the known value.
    refused("wrong crc32", Json(With(real, QStringLiteral("runs.1.results.1.crc32"), 12345)),
            DocumentRefusal::CrcMismatch,
            QStringLiteral("run 2, worker 2: 12345, expected 2940059114"));
    // Without a known CRC-32 for the digit count nothing can confirm the results, so the document
    // is refused even though its verdicts say correct.
    refused("digit count without a known crc32", Json(With(real, QStringLiteral("digits"), 8000)),
            DocumentRefusal::CrcMismatch, QStringLiteral("8000 digits: no known crc32"));
    // The mean is worked out again from the results. Changing one of the four to 0.031 brings it
    // to 0.072 while the summary still says 0.097.
    refused("edited seconds", Json(With(real, QStringLiteral("runs.0.results.0.seconds"), 0.031)),
            DocumentRefusal::MeanMismatch, QStringLiteral("0.097, results 0.072"));
    refused("edited mean", Json(With(real, QStringLiteral("summary.mean_seconds"), 0.05)),
            DocumentRefusal::MeanMismatch, QStringLiteral("0.05, results 0.097"));
}

void TestResultDocument::checks()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, accepted);
    QFETCH(DocumentRefusal, refusal);
    QFETCH(QString, detail);

    const std::vector<ReadDocument> read = ReadResultDocuments(json);
    QCOMPARE(read.size(), std::size_t{1});
    QCOMPARE(read[0].document.has_value(), accepted);
    if (accepted)
        return;
    QCOMPARE(read[0].refusal, refusal);
    QCOMPARE(read[0].detail, detail);
}

void TestResultDocument::severalDocumentsInOneFile_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QList<bool>>("accepted");
    QTest::addColumn<QList<DocumentRefusal>>("refusals");

    const QJsonObject real = RealDocument();
    const QJsonObject tampered = With(real, QStringLiteral("runs.0.results.0.crc32"), 1);
    QTest::newRow("one good, one tampered")
        << QJsonDocument(QJsonArray{real, tampered}).toJson() << QList<bool>{true, false}
        << QList<DocumentRefusal>{DocumentRefusal{}, DocumentRefusal::CrcMismatch};
    // Inside an array, a number is refused as not being a Nolvak document, whereas a bare number
    // as the whole text fails as JSON. The valid document after it is still read.
    QTest::newRow("a number among documents")
        << QJsonDocument(QJsonArray{7, real}).toJson() << QList<bool>{false, true}
        << QList<DocumentRefusal>{DocumentRefusal::NotNolvak, DocumentRefusal{}};
    // An empty array gives one refusal instead of an empty list.
    QTest::newRow("an empty array") << QByteArray("[]") << QList<bool>{false}
                                    << QList<DocumentRefusal>{DocumentRefusal::NotNolvak};
}

void TestResultDocument::severalDocumentsInOneFile()
{
    QFETCH(QByteArray, json);
    QFETCH(QList<bool>, accepted);
    QFETCH(QList<DocumentRefusal>, refusals);

    const std::vector<ReadDocument> read = ReadResultDocuments(json);
    // There is one entry per array element in the same order, so both lists can share an index
    // once their sizes agree.
    QCOMPARE(read.size(), static_cast<std::size_t>(accepted.size()));
    for (qsizetype i = 0; i < accepted.size(); ++i) {
        QCOMPARE(read[i].document.has_value(), accepted[i]);
        if (!accepted[i])
            QCOMPARE(read[i].refusal, refusals[i]);
    }
}

void TestResultDocument::storedRoundReadsBack_data()
{
    QTest::addColumn<StoredRound>("round");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<DocumentRefusal>("refusal");

    QTest::newRow("correct") << Round() << true << DocumentRefusal{};
    QTest::newRow("the window's") << Round([](StoredRound &round) {
        round.program = QStringLiteral("nolvak");
    }) << true << DocumentRefusal{};
    QTest::newRow("a failed worker") << Round([](StoredRound &round) {
        round.failed = true;
        StoredResult &result = round.results[3];
        // Only run, worker and CPU survive; the time, the CRC-32 and the verdict are blank, as for
        // a worker that produced nothing. The values go by the order of StoredResult's members, so
        // reordering those changes what is blanked here.
        result = {result.run,
                  result.worker,
                  {},
                  {},
                  {},
                  result.cpu,
                  {},
                  {},
                  QStringLiteral("the worker thread could not be started")};
        // The blanked result was the 0.75 of run 2, worker 2. The mean covers the remaining three:
        // 3.25 / 3, about 1.083.
        round.meanSeconds = (2 + 0.25 + 1) / 3;
    }) << false << DocumentRefusal::Failed;
    // Both the CRC-32 and the verdict are wrong, and NotCorrect is expected rather than
    // CrcMismatch, so the verdict has to be looked at first.
    QTest::newRow("a wrong result") << Round([](StoredRound &round) {
        round.results[0].crc = 1;
        round.results[0].verdict = QStringLiteral("wrong");
    }) << false << DocumentRefusal::NotCorrect;
}

void TestResultDocument::storedRoundReadsBack()
{
    QFETCH(StoredRound, round);
    QFETCH(bool, accepted);
    QFETCH(DocumentRefusal, refusal);

    const QJsonObject written = StoredRoundDocument(round);
    QCOMPARE(written[QStringLiteral("program")].toString(), round.program);
    // The document goes through its written text instead of being handed over as an object, so the
    // serialised form is tested too.
    const std::vector<ReadDocument> read = ReadResultDocuments(ReportJson(QJsonDocument(written)));
    QCOMPARE(read.size(), std::size_t{1});
    QCOMPARE(read[0].document.has_value(), accepted);
    if (!accepted) {
        QCOMPARE(read[0].refusal, refusal);
        return;
    }
    const ResultDocument &document = *read[0].document;
    QCOMPARE(document.host, round.host);
    QCOMPARE(document.os, round.os);
    QCOMPARE(document.processor, round.processor);
    QCOMPARE(document.engineKernel, round.engineKernel);
    QCOMPARE(document.digits, round.digits);
    QCOMPARE(document.workers, round.workers);
    QCOMPARE(document.priority, round.priority);
    QCOMPARE(document.meanSeconds, *round.meanSeconds);
    QCOMPARE(document.finished, round.finished);
    QCOMPARE(document.notComparable, QStringList{QStringLiteral("battery")});
    // The round's reason has a null worker, which the reader turns into 0.
    QCOMPARE(document.notComparableWorkers, QList<int>{0});
}

void TestResultDocument::storedRoundHasTheReportsKeys()
{
    const QJsonObject real = RealDocument();
    // Making run 1, worker 2 wrong gives the expected CRC-32 and the count by CPU something to
    // show.
    const QJsonObject stored = StoredRoundDocument(Round([](StoredRound &round) {
        round.results[1].crc = 1;
        round.results[1].verdict = QStringLiteral("wrong");
    }));
    QCOMPARE(KeysOf(stored), KeysOf(real));
    for (const char *key : {"system", "summary"})
        QCOMPARE(KeysOf(stored[QLatin1StringView(key)]), KeysOf(real[QLatin1StringView(key)]));
    const QJsonObject run = stored[QStringLiteral("runs")][0].toObject();
    QCOMPARE(KeysOf(run), KeysOf(real[QStringLiteral("runs")][0]));
    // The wrong result's time still counts towards the run's mean: (2 + 0.25) / 2 = 1.125.
    QCOMPARE(run[QStringLiteral("mean_seconds")].toDouble(), (2 + 0.25) / 2);
    const QJsonObject wrong = run[QStringLiteral("results")][1].toObject();
    // The real document's result is a correct one, so a wrong result must have the same set of
    // keys and not an additional one.
    QCOMPARE(KeysOf(wrong), KeysOf(real[QStringLiteral("runs")][0][QStringLiteral("results")][0]));
    // The value exceeds the range of a signed 32-bit integer, hence the 64-bit comparison.
    QCOMPARE(wrong[QStringLiteral("expected_crc32")].toInteger(), qint64{Crc8K});
    // Worker 2 ran on CPU 1, giving one entry with a count of 1. CPU 0 had no wrong result and is
    // not listed.
    QCOMPARE(stored[QStringLiteral("summary")][QStringLiteral("wrong_by_cpu")].toArray(),
             QJsonArray({QJsonObject{{QStringLiteral("cpu"), 1}, {QStringLiteral("wrong"), 1}}}));
    QCOMPARE(stored[QStringLiteral("conditions")][QStringLiteral("power")].toString(),
             QStringLiteral("battery"));
}

QTEST_GUILESS_MAIN(TestResultDocument)
#include "tst_resultdocument.moc"
