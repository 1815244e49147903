/*
 * Reads result documents into checked records and writes stored rounds as JSON with the same keys.
 * Reading parses the bytes, then takes each object through its program and schema, the required
 * fields, the interruption and the results themselves; the first check that fails decides the
 * refusal, so the order of the checks sets which reason is told. A document is accepted only if
 * its results are finished, correct, of the known CRC-32 and in keeping with its mean time.
 * Writing groups a round's results by run and computes the summary from them.
 */
#include "runs/ResultDocument.h"

#include "runs/JsonNull.h"
#include "runs/ResultCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>

namespace {

// A document's mean time may have been written from the results' milliseconds, its results'
// seconds from the same figures divided by 1000: equal but for the last bits.
constexpr double MeanTolerance = 1e-6;

// A refusal carries no document; the detail names a key, a place or the offending value, and may
// be empty.
ReadDocument Refused(DocumentRefusal refusal, QString detail = {})
{
    return {std::nullopt, refusal, std::move(detail)};
}

// A string or a number as the document has it, for a refusal's detail; "" for anything else.
QString ValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // The shortest digits that read back as the same double, so 0.1 shows as 0.1.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return {};
}

// The value as an integer if it is a JSON number without a fraction from lowest to highest, both
// included. With limits 1 and 3, 2 is taken, while 2.5, 4, the string "2" and a missing key give
// none.
std::optional<qint64> WholeNumber(const QJsonValue &value, qint64 lowest, qint64 highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast, as converting a double that qint64 cannot hold is
    // undefined. The test is negated as a whole so that NaN, which fails both comparisons, is
    // turned away too.
    if (!(number >= static_cast<double>(lowest) && number <= static_cast<double>(highest)) ||
        number != std::floor(number))
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<int> PositiveInt(const QJsonValue &value)
{
    // The upper limit makes the narrowing to int below lossless.
    const auto number = WholeNumber(value, 1, std::numeric_limits<int>::max());
    return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

// values must not be empty, or the result is 0 / 0, a NaN; callers check this first.
double MeanOf(std::span<const double> values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

// One entry of "results", as far as the checks need it; the figures only for a finished one.
struct DocumentResult
{
    QString place; // "run 1, worker 2"
    QString status;
    double seconds = 0;
    quint32 crc = 0;
    QString verdict;
};

// The results, run by run; a problem names what is missing or ill-typed.
struct DocumentRuns
{
    std::vector<std::vector<DocumentResult>> runs;
    QString problem;
};

// Stops at the first problem and returns it without the runs read so far, so callers must look at
// problem before they use runs. Runs and workers are numbered from 1 by their position in the
// arrays, not by any number the document gives them.
DocumentRuns ReadRuns(const QJsonValue &value)
{
    if (!value.isArray() || value.toArray().isEmpty())
        return {{}, QStringLiteral("runs")};
    DocumentRuns read;
    const QJsonArray runs = value.toArray();
    for (qsizetype r = 0; r < runs.size(); ++r) {
        const QString run = QStringLiteral("run %1").arg(r + 1);
        // An entry that is not an object is taken as an empty one, and so ends as a run without
        // results.
        const QJsonValue results = runs[r].toObject().value(QLatin1StringView("results"));
        // With the same test on the runs above, there is at least one run and each has at least
        // one result, which the means taken later rely on.
        if (!results.isArray() || results.toArray().isEmpty())
            return {{}, run + QStringLiteral(": results")};
        std::vector<DocumentResult> &readResults = read.runs.emplace_back();
        const QJsonArray array = results.toArray();
        for (qsizetype w = 0; w < array.size(); ++w) {
            const QJsonObject object = array[w].toObject();
            DocumentResult result;
            result.place = QStringLiteral("%1, worker %2").arg(run).arg(w + 1);
            const QJsonValue status = object.value(QLatin1StringView("status"));
            if (!status.isString())
                return {{}, result.place + QStringLiteral(": status")};
            result.status = status.toString();
            // Figures are demanded of finished results alone. One with another status keeps the
            // defaults and is left to the later checks, so that it is not told as an incomplete
            // document.
            if (result.status == QLatin1StringView("finished")) {
                const QJsonValue seconds = object.value(QLatin1StringView("seconds"));
                if (!seconds.isDouble() || !std::isfinite(seconds.toDouble()) ||
                    seconds.toDouble() < 0)
                    return {{}, result.place + QStringLiteral(": seconds")};
                // The highest value, 4,294,967,295, is well within what a double holds exactly, so
                // no CRC-32 is rounded on its way through JSON.
                const auto crc = WholeNumber(object.value(QLatin1StringView("crc32")), 0,
                                             std::numeric_limits<quint32>::max());
                if (!crc)
                    return {{}, result.place + QStringLiteral(": crc32")};
                const QJsonValue verdict = object.value(QLatin1StringView("verdict"));
                if (!verdict.isString())
                    return {{}, result.place + QStringLiteral(": verdict")};
                result.seconds = seconds.toDouble();
                result.crc = static_cast<quint32>(*crc);
                result.verdict = verdict.toString();
            }
            readResults.push_back(result);
        }
    }
    return read;
}

// The first result that is not as it must be, by check; none when all are.
template <typename Predicate>
const DocumentResult *FirstResult(const DocumentRuns &read, Predicate isBad)
{
    // In document order, so the earliest bad result is the one told. The pointer leads into read
    // and is valid only as long as read is.
    for (const std::vector<DocumentResult> &run : read.runs)
        for (const DocumentResult &result : run)
            if (isBad(result))
                return &result;
    return nullptr;
}

// The "not_comparable" codes and their workers into document; false when the key is ill-typed.
// A document without it (the first version's earliest) tells of nothing against its time.
bool ReadNotComparable(const QJsonValue &value, ResultDocument &document)
{
    if (value.isUndefined())
        return true;
    if (!value.isArray())
        return false;
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonValue reason = entry.toObject().value(QLatin1StringView("reason"));
        if (!reason.isString())
            return false;
        const QJsonValue worker = entry.toObject().value(QLatin1StringView("worker"));
        // Both lists grow together, so that the same index in each belongs to one entry. Worker
        // numbers start at 1, which leaves 0 to mark a reason without a usable worker.
        document.notComparable << reason.toString();
        document.notComparableWorkers << PositiveInt(worker).value_or(0);
    }
    return true;
}

// Why results that are all there refuse the document; none when they are all correct and give
// its mean time.
std::optional<ReadDocument> ResultsRefusal(const DocumentRuns &read, int digits, double mean)
{
    // Status comes first because the later checks need it: a result that did not finish has an
    // empty verdict and a CRC-32 of 0, and would be refused for those instead.
    if (const DocumentResult *failed = FirstResult(read, [](const DocumentResult &result) {
            return result.status != QLatin1StringView("finished");
        }))
        return Refused(DocumentRefusal::Failed,
                       failed->place + QStringLiteral(": ") + failed->status);
    if (const DocumentResult *notCorrect = FirstResult(read, [](const DocumentResult &result) {
            return result.verdict != QLatin1StringView("correct");
        }))
        return Refused(DocumentRefusal::NotCorrect,
                       notCorrect->place + QStringLiteral(": ") + notCorrect->verdict);
    // The document's own verdict is not enough: each CRC-32 must also equal the one known here. A
    // digit count without a known one is refused, since nothing could confirm its results.
    const std::optional<quint32> known = KnownCrc32(digits);
    if (!known)
        return Refused(DocumentRefusal::CrcMismatch,
                       QStringLiteral("%1 digits: no known crc32").arg(digits));
    if (const DocumentResult *wrong = FirstResult(
            read, [&known](const DocumentResult &result) { return result.crc != *known; }))
        return Refused(
            DocumentRefusal::CrcMismatch,
            QStringLiteral("%1: %2, expected %3").arg(wrong->place).arg(wrong->crc).arg(*known));
    // A mean of the runs' means, so each run weighs the same however many results it has. Runs of
    // 2 and 4 seconds and of 6 seconds alone give 3 and 6, so 4.5, where the mean of all three
    // results would be 4.
    std::vector<double> runMeans;
    for (const std::vector<DocumentResult> &run : read.runs) {
        std::vector<double> seconds;
        for (const DocumentResult &result : run)
            seconds.push_back(result.seconds);
        runMeans.push_back(MeanOf(seconds));
    }
    const double resultsMean = MeanOf(runMeans);
    // The tolerance is relative to the larger figure: around 10 seconds, a difference of up to
    // about 0.00001 passes.
    if (std::abs(resultsMean - mean) > MeanTolerance * std::max(resultsMean, mean))
        return Refused(DocumentRefusal::MeanMismatch,
                       QStringLiteral("%1, results %2")
                           .arg(ValueText(QJsonValue(mean)), QString::number(resultsMean, 'g', 9)));
    return std::nullopt;
}

// An interrupted round that also has a failed result is told as interrupted, and one that lacks
// its digits as incomplete, because the checks run in that order.
ReadDocument ReadOne(const QJsonObject &object)
{
    const QJsonValue program = object.value(QLatin1StringView("program"));
    if (program != QJsonValue(QStringLiteral("nolvak-cli")) &&
        program != QJsonValue(QStringLiteral("nolvak")))
        return Refused(DocumentRefusal::NotNolvak, ValueText(program));
    const QJsonValue schema = object.value(QLatin1StringView("schema_version"));
    // A document without the key is accepted; where the key is present, it must be a whole number
    // from 1 to 3.
    if (!schema.isUndefined() && !WholeNumber(schema, 1, 3))
        return Refused(DocumentRefusal::UnknownSchema, ValueText(schema));

    ResultDocument document;
    const auto digits = PositiveInt(object.value(QLatin1StringView("digits")));
    if (!digits)
        return Refused(DocumentRefusal::Incomplete, QStringLiteral("digits"));
    const auto workers = PositiveInt(object.value(QLatin1StringView("workers")));
    if (!workers)
        return Refused(DocumentRefusal::Incomplete, QStringLiteral("workers"));
    const QJsonValue kernel = object.value(QLatin1StringView("kernel"));
    if (!kernel.isString() || kernel.toString().isEmpty())
        return Refused(DocumentRefusal::Incomplete, QStringLiteral("kernel"));
    const DocumentRuns read = ReadRuns(object.value(QLatin1StringView("runs")));
    if (!read.problem.isEmpty())
        return Refused(DocumentRefusal::Incomplete, read.problem);
    // A missing summary is taken as an empty object and so ends in the same refusal as a missing
    // mean_seconds.
    const QJsonValue mean = object.value(QLatin1StringView("summary"))
                                .toObject()
                                .value(QLatin1StringView("mean_seconds"));
    if (!mean.isDouble() || !std::isfinite(mean.toDouble()) || mean.toDouble() <= 0)
        return Refused(DocumentRefusal::Incomplete, QStringLiteral("summary.mean_seconds"));
    // This already fills part of document, but a refusal further down returns without it, so no
    // half-filled one gets out.
    if (!ReadNotComparable(object.value(QLatin1StringView("not_comparable")), document))
        return Refused(DocumentRefusal::Incomplete, QStringLiteral("not_comparable"));

    const QJsonValue interrupted = object.value(QLatin1StringView("interrupted"));
    // Null and a missing key both stand for a round that ran to its end; any other value, even
    // false, counts as an interruption.
    if (!interrupted.isNull() && !interrupted.isUndefined())
        return Refused(DocumentRefusal::Interrupted, ValueText(interrupted));
    if (std::optional<ReadDocument> refused = ResultsRefusal(read, *digits, mean.toDouble()))
        return *refused;

    // Nothing refuses the document from here on: descriptive fields that are missing or not
    // strings are left empty.
    const QJsonObject system = object.value(QLatin1StringView("system")).toObject();
    document.host = object.value(QLatin1StringView("host")).toString();
    document.os = system.value(QLatin1StringView("os")).toString();
    document.processor = system.value(QLatin1StringView("processor")).toString();
    document.engineKernel = kernel.toString();
    document.digits = *digits;
    document.workers = *workers;
    document.priority = object.value(QLatin1StringView("priority")).toString();
    document.meanSeconds = mean.toDouble();
    const QJsonValue timestamp = object.value(QLatin1StringView("timestamp"));
    // Text that is not an ISO date gives an invalid time, not a refusal.
    if (timestamp.isString())
        document.finished = QDateTime::fromString(timestamp.toString(), Qt::ISODate).toUTC();
    return {document, {}, {}};
}

// The round keeps these parts as JSON text; parsing them nests them as real objects or arrays,
// where the text itself would appear as one quoted string. Text that does not parse becomes null.
QJsonValue ParsedJson(const QString &text)
{
    const QJsonDocument parsed = QJsonDocument::fromJson(text.toUtf8());
    if (parsed.isObject())
        return parsed.object();
    if (parsed.isArray())
        return parsed.array();
    return QJsonValue(QJsonValue::Null);
}

// Only an absent text becomes null; one that is present but empty stays an empty string.
QJsonValue TextOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Both verdicts count as wrong in the summary. A result without a verdict equals neither and is
// not counted.
bool IsWrong(const StoredResult &result)
{
    return result.verdict == QStringLiteral("wrong") ||
           result.verdict == QStringLiteral("disagreeing");
}

QJsonObject StoredResultObject(const StoredResult &result, int digits)
{
    // Looked up anew from the digit count, so a wrong result of a count without a known CRC-32
    // gets null here.
    const std::optional<quint32> expected =
        result.verdict == QStringLiteral("wrong") ? KnownCrc32(digits) : std::nullopt;
    return {
        {QStringLiteral("worker"), result.worker},
        {QStringLiteral("cpu"), OrNull(result.cpu)},
        {QStringLiteral("status"),
         result.failure ? QStringLiteral("failed") : QStringLiteral("finished")},
        {QStringLiteral("seconds"), OrNull(result.seconds)},
        {QStringLiteral("crc32"), OrNull(result.crc)},
        {QStringLiteral("verdict"), TextOrNull(result.verdict)},
        {QStringLiteral("expected_crc32"), OrNull(expected)},
        {QStringLiteral("cpu_share"), OrNull(result.cpuShare)},
        {QStringLiteral("involuntary_switches"), QJsonValue(QJsonValue::Null)},
        {QStringLiteral("disturbed"), OrNull(result.disturbed)},
        {QStringLiteral("failure"), TextOrNull(result.failure)},
    };
}

QJsonObject StoredSummaryObject(const StoredRound &round, int runs)
{
    int finished = 0;
    int wrong = 0;
    std::map<std::optional<int>, int> wrongByCpu; // the unknown CPU first, written last
    std::vector<double> seconds;
    for (const StoredResult &result : round.results) {
        // Having a time is what makes a result finished here. The rest count as failed below, so
        // the two figures add up to the number of results.
        if (result.seconds) {
            ++finished;
            seconds.push_back(*result.seconds);
        }
        if (IsWrong(result))
            ++wrongByCpu[result.cpu];
        wrong += IsWrong(result) ? 1 : 0;
    }
    QJsonArray wrongCpus;
    // An empty optional sorts before any number, so the unknown CPU is skipped here and appended
    // afterwards: wrong results on CPUs 3, 1 and an unknown one come out as 1, 3, null.
    for (const auto &[cpu, count] : wrongByCpu)
        if (cpu)
            wrongCpus.append(
                QJsonObject{{QStringLiteral("cpu"), *cpu}, {QStringLiteral("wrong"), count}});
    if (const auto unknown = wrongByCpu.find(std::nullopt); unknown != wrongByCpu.end())
        wrongCpus.append(QJsonObject{{QStringLiteral("cpu"), QJsonValue::Null},
                                     {QStringLiteral("wrong"), unknown->second}});
    // Without any times both iterators are the end and must not be dereferenced, hence the empty()
    // tests below.
    const auto [fastest, slowest] = std::minmax_element(seconds.begin(), seconds.end());
    const QJsonValue null(QJsonValue::Null);
    return {
        {QStringLiteral("runs"), runs},
        {QStringLiteral("finished"), finished},
        {QStringLiteral("wrong"), wrong},
        {QStringLiteral("failed"), static_cast<int>(round.results.size()) - finished},
        {QStringLiteral("interrupted"), 0},
        {QStringLiteral("wrong_by_cpu"), wrongCpus},
        {QStringLiteral("fastest_seconds"), seconds.empty() ? null : QJsonValue(*fastest)},
        {QStringLiteral("mean_seconds"), OrNull(round.meanSeconds)},
        {QStringLiteral("slowest_seconds"), seconds.empty() ? null : QJsonValue(*slowest)},
    };
}

} // namespace

// Gives at least one entry for any input: one for an object or for text that is not JSON,
// otherwise one per array element. One refused element does not keep the others from being read.
std::vector<ReadDocument> ReadResultDocuments(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {Refused(DocumentRefusal::NotJson, error.errorString())};
    // Qt parses nothing but an object or an array.
    if (parsed.isObject())
        return {ReadOne(parsed.object())};
    const QJsonArray documents = parsed.array();
    if (documents.isEmpty())
        return {Refused(DocumentRefusal::NotNolvak)};
    std::vector<ReadDocument> read;
    // An element that is not an object still gets an entry, so that positions in the answer match
    // those in the array.
    for (const QJsonValue &document : documents)
        read.push_back(document.isObject() ? ReadOne(document.toObject())
                                           : Refused(DocumentRefusal::NotNolvak));
    return read;
}

QJsonObject StoredRoundDocument(const StoredRound &round)
{
    QJsonArray runs;
    for (auto first = round.results.begin(); first != round.results.end();) {
        // Takes neighbours with the same run number as one run, so the results must already lie
        // run by run: 1, 1, 2, 2 gives two runs, but 1, 2, 1 would give three. The first result
        // matches itself, so end is past it and the outer loop moves on.
        const auto end = std::find_if(first, round.results.end(), [&first](const StoredResult &r) {
            return r.run != first->run;
        });
        QJsonArray results;
        std::vector<double> seconds;
        for (auto result = first; result != end; ++result) {
            results.append(StoredResultObject(*result, round.digits));
            if (result->seconds)
                seconds.push_back(*result->seconds);
        }
        // The mean covers only the results that have a time; a run with none gets null, as MeanOf
        // cannot take an empty list.
        runs.append(QJsonObject{
            {QStringLiteral("run"), first->run},
            {QStringLiteral("results"), results},
            {QStringLiteral("mean_seconds"),
             seconds.empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(MeanOf(seconds))}});
        first = end;
    }
    const QJsonValue null(QJsonValue::Null);
    const QJsonValue notComparable = ParsedJson(round.notComparable);
    // Keys without a value to give are written as null instead of being left out, so the set of
    // keys is the same for each round. Their order here does not matter, as QJsonObject keeps them
    // sorted.
    return {
        {QStringLiteral("program"), round.program},
        {QStringLiteral("version"), round.version},
        {QStringLiteral("schema_version"), 2},
        {QStringLiteral("timestamp"), round.finished.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("host"), round.host},
        {QStringLiteral("system"), QJsonObject{{QStringLiteral("os"), round.os},
                                               {QStringLiteral("build"), null},
                                               {QStringLiteral("service_pack"), null},
                                               {QStringLiteral("processor"), round.processor},
                                               {QStringLiteral("clock_mhz"), null},
                                               {QStringLiteral("physical_cores"), null}}},
        {QStringLiteral("kernel"), round.engineKernel},
        {QStringLiteral("digits"), round.digits},
        {QStringLiteral("workers"), round.workers},
        {QStringLiteral("priority"), round.priority},
        {QStringLiteral("priority_requested"), null},
        {QStringLiteral("pinned"), round.pinned},
        {QStringLiteral("runs"), runs},
        {QStringLiteral("summary"), StoredSummaryObject(round, static_cast<int>(runs.size()))},
        {QStringLiteral("conditions"), ParsedJson(round.conditions)},
        {QStringLiteral("not_comparable"), notComparable.isArray() ? notComparable : null},
        {QStringLiteral("comparison"), null},
        {QStringLiteral("interrupted"), null},
        {QStringLiteral("exit_status"), null},
    };
}
