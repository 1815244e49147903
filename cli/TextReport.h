#pragma once

#include "cli/RunHeader.h"
#include "runs/StabilitySummary.h"
#include "runs/WorkerResult.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of nolvak-cli's text output, each without its line feed. Seconds carry a decimal point
// in every locale, and no line holds a control character.

QStringList HeaderLines(const RunHeader &header);
// "worker 2: 0.0375 s, crc32 2940059114, correct, cpu 1", in a stability run after "run 3, ".
QString WorkerLine(const WorkerResult &result, std::optional<int> round);
// For a finished worker whose time is not its engine's alone, a line of its own after the worker
// lines, so that their format stays as it was: "disturbed: worker 2, cpu share 62 %, 140
// involuntary switches", with "run 3, " before "worker" in a stability run. Empty otherwise.
QString DisturbedLine(const WorkerResult &result, std::optional<int> round);
// The stability run's summary: runs, wrong results (with the CPUs they came from), failed
// results, fastest and slowest. Counts are numbers, "0" included; an absent time is "none".
QStringList SummaryLines(const StabilitySummary &summary);
QString InterruptedLine(int signal);
// The error line of a standard output that takes no more: "nolvak-cli: cannot write standard
// output: " and the stream's error.
QString OutputFailedLine(const QIODevice &out);
// The final line, "mean time: 0.0375 s", to the microsecond.
QString MeanTimeLine(double seconds);

// Seconds as the window's run number format writes them, with a decimal point.
QString SecondsText(double seconds);
QString SignalName(int signal);
