/*
 * Builds the JSON document of a run. JsonReportObject starts from DocumentFrame, which holds what
 * is common to all commands, and adds the runs, summary, statistics, conditions and comparison;
 * JsonReport turns that object into bytes. The summary and the exit status are written as passed,
 * so the caller must have derived them from the same rounds. Keys whose value is unknown or
 * doesn't apply are mostly kept with null, so a reader need not test whether they exist.
 */
#include "cli/JsonReport.h"

#include "cli/ComparisonReport.h"
#include "cli/ConditionsReport.h"
#include "cli/TextReport.h"
#include "runs/ConditionsJson.h"
#include "runs/JsonNull.h"
#include "runs/ReportJson.h"
#include "runs/ResultWords.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The numbers are cast because QJsonValue has no constructor for unsigned integers.
QJsonObject SystemObject(const SystemFacts &facts)
{
    return {
        {QStringLiteral("os"), CleanFact(facts.ProductName)},
        {QStringLiteral("build"), static_cast<qint64>(facts.VersionBuild)},
        {QStringLiteral("service_pack"), static_cast<qint64>(facts.ServicePackVersion)},
        {QStringLiteral("processor"), CleanFact(facts.Name)},
        {QStringLiteral("clock_mhz"), static_cast<qint64>(facts.NormFreq)},
        {QStringLiteral("physical_cores"), static_cast<int>(facts.PhysicalCore)},
    };
}

// The switch has no default, so a compiler that warns of unhandled enumerators points here when an
// outcome is added. Until then a new one would be reported as interrupted.
QString OutcomeName(WorkerResult::Outcome outcome)
{
    switch (outcome) {
    case WorkerResult::Outcome::Finished:
        return QStringLiteral("finished");
    case WorkerResult::Outcome::Failed:
        return QStringLiteral("failed");
    case WorkerResult::Outcome::Interrupted:
        break;
    }
    return QStringLiteral("interrupted");
}

// Each worker gets the same keys, and its outcome decides which hold null. A failed worker has a
// failure but no seconds, crc32 or verdict; an interrupted one has only its number, its status and
// its CPU if known.
QJsonObject ResultObject(const WorkerResult &result)
{
    const bool finished = result.isFinished();
    // The verdict is consulted only for a finished worker, as the others have no result to judge.
    // The expected checksum then stands beside the computed one just where the two disagree.
    const bool wrong = finished && result.verdict.kind == ResultVerdict::Kind::Wrong;
    // Both branches of each conditional below must have one type, which is why the values are
    // wrapped in QJsonValue too.
    const QJsonValue null(QJsonValue::Null);
    // A CRC-32 uses all 32 bits, and as an int its upper half would turn negative; qint64 keeps
    // 4294967295 as it is.
    return {
        {QStringLiteral("worker"), result.worker},
        {QStringLiteral("cpu"), result.cpu ? QJsonValue(*result.cpu) : null},
        {QStringLiteral("status"), OutcomeName(result.outcome)},
        {QStringLiteral("seconds"), finished ? QJsonValue(result.elapsedMs / 1000) : null},
        {QStringLiteral("crc32"), finished ? QJsonValue(static_cast<qint64>(result.crc)) : null},
        {QStringLiteral("verdict"), finished ? QJsonValue(VerdictName(result.verdict)) : null},
        {QStringLiteral("expected_crc32"),
         wrong ? QJsonValue(static_cast<qint64>(result.verdict.expectedCrc)) : null},
        {QStringLiteral("cpu_share"), finished ? QJsonValue(result.cpuShare.Share()) : null},
        {QStringLiteral("involuntary_switches"),
         finished ? QJsonValue(static_cast<qint64>(result.cpuShare.InvoluntarySwitches)) : null},
        {QStringLiteral("disturbed"), finished ? QJsonValue(result.cpuShare.Disturbed()) : null},
        {QStringLiteral("failure"), result.outcome == WorkerResult::Outcome::Failed
                                        ? QJsonValue(FailureReason(result.failure))
                                        : null},
    };
}

QJsonObject SummaryObject(const StabilitySummary &summary)
{
    QJsonArray wrongByCpu;
    for (const auto &[cpu, count] : summary.wrongByCpu)
        wrongByCpu.append(
            QJsonObject{{QStringLiteral("cpu"), cpu}, {QStringLiteral("wrong"), count}});
    // Wrong results whose CPU isn't known get an entry of their own, so that the list accounts for
    // them too. Three on CPU 2 and one unknown give an entry with cpu 2 and wrong 3, then one with
    // cpu null and wrong 1.
    if (summary.wrongOnUnknownCpu > 0)
        wrongByCpu.append(QJsonObject{{QStringLiteral("cpu"), QJsonValue::Null},
                                      {QStringLiteral("wrong"), summary.wrongOnUnknownCpu}});
    return {
        {QStringLiteral("runs"), summary.rounds},
        {QStringLiteral("finished"), summary.finished},
        {QStringLiteral("wrong"), summary.wrong},
        {QStringLiteral("failed"), summary.failed},
        {QStringLiteral("interrupted"), summary.interrupted},
        {QStringLiteral("wrong_by_cpu"), wrongByCpu},
        {QStringLiteral("fastest_seconds"), OrNull(summary.fastestSeconds)},
        {QStringLiteral("mean_seconds"), OrNull(summary.meanSeconds)},
        {QStringLiteral("slowest_seconds"), OrNull(summary.slowestSeconds)},
    };
}

} // namespace

// Adds nothing to the object but its serialised form, so a new key belongs in JsonReportObject,
// where commands that extend the document get it as well.
QByteArray JsonReport(const RunHeader &header, const std::vector<RoundResult> &rounds,
                      const StabilitySummary &summary, const QJsonObject &statistics,
                      const RunConditions &conditions,
                      const std::optional<RoundComparison> &comparison, const QDateTime &finished,
                      int signal, int exitStatus)
{
    return ReportJson(
        QJsonDocument(JsonReportObject(header, rounds, summary, statistics, conditions, comparison,
                                       finished, signal, exitStatus)));
}

QJsonObject JsonReportObject(const RunHeader &header, const std::vector<RoundResult> &rounds,
                             const StabilitySummary &summary, const QJsonValue &statistics,
                             const RunConditions &conditions,
                             const std::optional<RoundComparison> &comparison,
                             const QDateTime &finished, int signal, int exitStatus)
{
    QJsonArray runs;
    for (const RoundResult &round : rounds) {
        QJsonArray results;
        for (const WorkerResult &result : round.workers)
            results.append(ResultObject(result));
        // The number is the round's own, not its place in the array, so it still identifies the
        // run when the caller leaves some rounds out. The mean is null where RoundMeanSeconds has
        // none.
        runs.append(QJsonObject{{QStringLiteral("run"), round.round},
                                {QStringLiteral("results"), results},
                                {QStringLiteral("mean_seconds"), OrNull(RoundMeanSeconds(round))}});
    }
    // Inserting an existing key replaces its value, so the names added below must differ from
    // those of the frame. QJsonObject sorts its keys, so the order of these calls doesn't show in
    // the output.
    QJsonObject document = DocumentFrame(header, finished, signal, exitStatus);
    document.insert(QStringLiteral("workers"), header.workers);
    document.insert(QStringLiteral("runs"), runs);
    document.insert(QStringLiteral("summary"), SummaryObject(summary));
    // An undefined QJsonValue would remove the key here, so a caller without statistics has to
    // pass null.
    document.insert(QStringLiteral("statistics"), statistics);
    document.insert(QStringLiteral("conditions"), ConditionsObject(conditions));
    // Workers that were disturbed count against comparability along with the conditions, hence
    // both arguments.
    document.insert(QStringLiteral("not_comparable"),
                    NotComparableArray(conditions, summary.disturbedWorkers));
    document.insert(QStringLiteral("comparison"), ComparisonObject(comparison));
    return document;
}

QJsonObject DocumentFrame(const RunHeader &header, const QDateTime &finished, int signal,
                          int exitStatus)
{
    // The signal and the exit status are separate facts: by ExitStatus::Of a wrong result
    // outweighs a signal, so a document can name a signal and still have exit status 2. The
    // timestamp is in UTC, so documents from machines in different time zones can be put in order.
    return {
        {QStringLiteral("program"), QStringLiteral("nolvak-cli")},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("schema_version"), JsonSchemaVersion},
        {QStringLiteral("timestamp"), finished.toUTC().toString(Qt::ISODate)},
        {QStringLiteral("host"), header.host},
        {QStringLiteral("system"), SystemObject(header.facts)},
        {QStringLiteral("kernel"), header.kernel},
        {QStringLiteral("digits"), header.digitCount},
        {QStringLiteral("priority"), header.priority},
        {QStringLiteral("priority_requested"), header.requestedPriority},
        {QStringLiteral("pinned"), header.pinned},
        {QStringLiteral("interrupted"),
         signal != 0 ? QJsonValue(SignalName(signal)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("exit_status"), exitStatus},
    };
}
