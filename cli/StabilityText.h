#pragma once

#include "cli/MachineReadings.h"
#include "cli/RunSequence.h"
#include "runs/RoundStatistics.h"
#include "runs/WorkerResult.h"

#include <QString>
#include <QStringList>

#include <optional>

// The text of a stability run, which gives a line per run only when asked to. Times and shares
// are rounded to at most 4 significant digits, in fixed notation with a decimal point.

// "run 3: mean 0.0375 s, fastest 0.0371 s, slowest 0.038 s, wrong 0, failed 0", ", disturbed"
// and ", interrupted 2" after it where so, and ", repeated" where the run does not count; a warmup
// is "warmup 1 of 2: …".
QString RunLine(const RoundResult &round, RunSequence::Kind kind, int warmups);
// A worker's line of a warmup: "warmup 1, worker 2: …".
QString WarmupWorkerLine(const WorkerResult &result, int warmup);

// "ended by: stable, variation 1.2 % below 3.5 %", or runs, duration, max-runs, fault, signal.
QString EndLine(const RunSequence &sequence);

// The figures of the counted runs: the warmups and repeated runs, the spread of the round means
// and of each worker's times, then a table of the CPUs the results came from.
QStringList StatisticsLines(const RoundStatistics &statistics, const RunSequence &sequence);

// What the live line of a stability run shows besides the round under way's progress.
struct LiveFigures
{
    int wrong = 0;
    int failed = 0;
    std::optional<RunStatistics> roundMeans; // of the counted runs
    MachineReadings machine;
};
// "run 7 of 30, 45 %: wrong 0, failed 0, fastest 0.0371 s, median 0.0375 s, slowest 0.038 s,
// 71 °C, 3400 MHz"; progress is the round under way's: "run 7 of 30, 45 %".
QString LiveLine(const QString &progress, const LiveFigures &figures);

// A time or share rounded to at most 4 significant digits.
QString ShortNumber(double value);
