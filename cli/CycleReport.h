#pragma once

#include "cli/CycleStopRecord.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

// A core cycle in nolvak-cli's reports, beside the lines every run has.

// "cycle: 4 cores, 10 s on each" ("one run on each" for no time), or "4 cpus" where every
// logical CPU is a stop.
QString CycleLine(std::size_t stops, bool everyLogicalCpu, std::chrono::milliseconds turn);
// A wrong or failed run, charged to where it ran: "lap 3, core 1: " and its worker line.
QString CycleFaultLine(const CycleStop &stop, int lap, const WorkerResult &result, int run);
// One row per stop: core, cpu, laps, runs, wrong, failed, median time, and the highest clock and
// temperature seen while the worker ran there; "none" where there is no such figure.
QStringList CycleTableLines(const std::vector<CycleStopRecord> &records);
// The same per stop for the JSON document's "cycle", with the lap and run of each fault.
QJsonArray CycleJson(const std::vector<CycleStopRecord> &records);
