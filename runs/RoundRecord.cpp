/*
 * Builds the record of a finished benchmark that can be stored. Runs that were cut short are
 * dropped, the rest are summarized, and the setup, machine facts and conditions are added around
 * that summary. The workers' results of all remaining runs end up in one flat list, told apart by
 * run and worker number.
 */
#include "runs/RoundRecord.h"

#include "env/KernelRelease.h"
#include "runs/ConditionsJson.h"
#include "runs/ResultWords.h"
#include "runs/StabilitySummary.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <algorithm>

namespace {

// One interrupted worker is enough to discard the whole run, including the results of those that
// finished.
bool CutShort(const RoundResult &run)
{
    return std::any_of(run.workers.begin(), run.workers.end(), [](const WorkerResult &result) {
        return result.outcome == WorkerResult::Outcome::Interrupted;
    });
}

StoredResult Stored(int run, const WorkerResult &result)
{
    StoredResult stored;
    stored.run = run;
    stored.worker = result.worker;
    stored.cpu = result.cpu;
    // An unfinished result keeps only its run, worker, CPU and failure; time, CRC and verdict stay
    // unset. Interrupted workers do not get this far, as RoundRecord() has dropped their runs.
    if (!result.isFinished()) {
        stored.failure = FailureReason(result.failure);
        return stored;
    }
    stored.seconds = result.elapsedMs / 1000;
    stored.crc = result.crc;
    stored.verdict = VerdictName(result.verdict);
    stored.cpuShare = result.cpuShare.Share();
    stored.disturbed = result.cpuShare.Disturbed();
    return stored;
}

QString CompactJson(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

} // namespace

std::optional<StoredRound> RoundRecord(const RoundSetup &setup,
                                       const std::vector<RoundResult> &runs,
                                       const RunConditions &conditions, const QDateTime &finished)
{
    std::vector<RoundResult> whole;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(whole),
                 [](const RoundResult &run) { return !CutShort(run); });
    // If every run was cut short, or there was none, there is nothing to record, and the caller
    // has to handle the empty return.
    if (whole.empty())
        return std::nullopt;
    // Taken from the whole runs only, so that the mean, the failed flag and the disturbed workers
    // match the results stored below.
    const StabilitySummary summary = Summarize(whole);
    StoredRound round;
    round.program = setup.program;
    round.finished = finished;
    round.host = setup.host;
    round.version = QCoreApplication::applicationVersion();
    round.os = OsText(setup.facts);
    round.processor = ProcessorText(setup.facts);
    round.kernelRelease = RunningKernelRelease();
    round.engineKernel = setup.engineKernel;
    round.digits = setup.digits;
    round.workers = setup.workers;
    round.priority = setup.priority;
    round.pinned = setup.pinned;
    // A single failure marks the entire round, and CompareRound() then refuses to compare it.
    round.failed = summary.failed > 0;
    round.meanSeconds = summary.meanSeconds;
    round.conditions = CompactJson(QJsonDocument(ConditionsObject(conditions)));
    // CompareRound() later parses this text and calls anything but a JSON array unreadable, so it
    // has to remain one even when there are no reasons.
    round.notComparable =
        CompactJson(QJsonDocument(NotComparableArray(conditions, summary.disturbedWorkers)));
    // Each run keeps its own number: if run 3 of 4 was cut short, the results are stored under 1,
    // 2 and 4.
    for (const RoundResult &run : whole)
        for (const WorkerResult &result : run.workers)
            round.results.push_back(Stored(run.round, result));
    return round;
}
