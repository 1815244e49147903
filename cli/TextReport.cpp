/*
 * Formats the results of a run as single lines of text and returns them, leaving the writing to
 * the caller. Each time goes through the same formatter in the C locale, so a worker's line, the
 * summary and the final mean write seconds alike. Parts that apply only sometimes, such as the run
 * number, the CPU or an expected checksum, are added only where they hold.
 */
#include "cli/TextReport.h"

#include "cli/ErrorLine.h"
#include "engine/PiEngine.h"
#include "env/SystemFacts.h"
#include "env/TrimmedOfControls.h"
#include "runs/Crc32.h"
#include "runs/ResultWords.h"
#include "runs/RunNumberFormat.h"

#include <cmath>
#include <csignal>

QString SecondsText(double seconds)
{
    return FormatFixedRunNumber(seconds, QLocale::c());
}

QString SignalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    // A signal other than these two is shown by its number: 1 gives "signal 1".
    default:
        return QStringLiteral("signal %1").arg(signal);
    }
}

QStringList HeaderLines(const RunHeader &header)
{
    const SystemFacts &facts = header.facts;
    // The priority line names the requested priority only where it differs from the one in effect:
    // with A in effect and B requested it ends in "A (B not allowed for this user)".
    return {
        QStringLiteral("os: ") + OsText(facts),
        QStringLiteral("processor: ") + ProcessorText(facts),
        QStringLiteral("clock: %1 MHz").arg(facts.NormFreq),
        QStringLiteral("physical cores: %1").arg(facts.PhysicalCore),
        QStringLiteral("kernel: ") + header.kernel,
        QStringLiteral("digits: %1").arg(header.digitCount),
        QStringLiteral("workers: %1").arg(header.workers),
        QStringLiteral("priority: ") + header.priority +
            (header.priority == header.requestedPriority
                 ? QString()
                 : QStringLiteral(" (%1 not allowed for this user)").arg(header.requestedPriority)),
        QStringLiteral("pinned: ") + (header.pinned ? QStringLiteral("yes") : QStringLiteral("no")),
    };
}

QString WorkerLine(const WorkerResult &result, std::optional<int> round)
{
    QString line = round ? QStringLiteral("run %1, ").arg(*round) : QString();
    line += QStringLiteral("worker %1: ").arg(result.worker);
    switch (result.outcome) {
    case WorkerResult::Outcome::Finished:
        // One arg call fills in all three texts, so a percent sign inside one of them is not taken
        // for a placeholder.
        line += QStringLiteral("%1 s, crc32 %2, %3")
                    .arg(SecondsText(result.elapsedMs / 1000), Crc32Text(result.crc),
                         VerdictName(result.verdict));
        if (result.verdict.kind == ResultVerdict::Kind::Wrong)
            line += QStringLiteral(" (expected %1)").arg(Crc32Text(result.verdict.expectedCrc));
        break;
    case WorkerResult::Outcome::Failed:
        line += QStringLiteral("failed, ") + FailureReason(result.failure);
        break;
    case WorkerResult::Outcome::Interrupted:
        line += QStringLiteral("interrupted");
        break;
    }
    // Added after every outcome, so a failed or interrupted worker also shows its CPU where that
    // is known.
    if (result.cpu)
        line += QStringLiteral(", cpu %1").arg(*result.cpu);
    return line;
}

QString DisturbedLine(const WorkerResult &result, std::optional<int> round)
{
    if (!result.isFinished() || !result.cpuShare.Disturbed())
        return {};
    // The share is a fraction, cut to a whole percent and not rounded: 0.629 shows as 62 %. The
    // first arg is needed even without a run number: left out, the worker's number would fill %1
    // and each later value would move one place forward.
    return QStringLiteral("disturbed: %1worker %2, cpu share %3 %, %4 involuntary switches")
        .arg(round ? QStringLiteral("run %1, ").arg(*round) : QString())
        .arg(result.worker)
        .arg(static_cast<int>(result.cpuShare.Share() * 100))
        .arg(result.cpuShare.InvoluntarySwitches);
}

QStringList SummaryLines(const StabilitySummary &summary)
{
    // A count is a number, none included; where the wrong ones were computed follows it.
    QStringList wrongByCpu;
    for (const auto &[cpu, count] : summary.wrongByCpu)
        wrongByCpu << QStringLiteral("cpu %1: %2").arg(cpu).arg(count);
    // Wrong results without a known CPU come last, so that the counts in brackets can still
    // account for them. Two wrong on CPU 1 and one on an unknown CPU, with a total of 3, give "3
    // (cpu 1: 2, cpu unknown: 1)".
    if (summary.wrongOnUnknownCpu > 0)
        wrongByCpu << QStringLiteral("cpu unknown: %1").arg(summary.wrongOnUnknownCpu);
    QString wrong = QString::number(summary.wrong);
    if (!wrongByCpu.isEmpty())
        wrong += QStringLiteral(" (%1)").arg(wrongByCpu.join(QStringLiteral(", ")));
    const auto seconds = [](const std::optional<double> &value) {
        return value ? SecondsText(*value) + QStringLiteral(" s") : QStringLiteral("none");
    };
    return {
        QStringLiteral("runs: %1").arg(summary.rounds),
        QStringLiteral("wrong results: ") + wrong,
        QStringLiteral("failed results: %1").arg(summary.failed),
        QStringLiteral("fastest: ") + seconds(summary.fastestSeconds),
        QStringLiteral("slowest: ") + seconds(summary.slowestSeconds),
    };
}

QString InterruptedLine(int signal)
{
    return QStringLiteral("interrupted: ") + SignalName(signal);
}

// The reason is read from the stream at the time of the call, so call this right after the failed
// write, before another operation on the stream can replace its error.
QString OutputFailedLine(const QIODevice &out)
{
    return ErrorLine(QStringLiteral("cannot write standard output: ") +
                     AsProblem(out.errorString()));
}

// Rounds to whole microseconds before formatting: 0.03754444 s is 37544.44 µs, which becomes 37544
// and so 0.037544 s.
QString MeanTimeLine(double seconds)
{
    // A mean of means has no end of decimals; the times it comes from have whole milliseconds.
    return QStringLiteral("mean time: ") + SecondsText(std::round(seconds * 1e6) / 1e6) +
           QStringLiteral(" s");
}
