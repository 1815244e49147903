#pragma once

#include "env/RunConditions.h"
#include "runs/RunComparability.h"
#include "runs/ThreadCpuShare.h"

#include <QLocale>
#include <QStringList>

#include <vector>

// The status bar's tooltip after a run: one line per condition ("Taktregler: performance",
// "Taktbereich: 3,20–3,61 GHz", the range seen during the run, …, "unbekannt" where the machine
// has no such source), then one line
// "Nicht vergleichbar: …" for each thing that makes the run's times not comparable with another
// run's. workers holds the CPU share of each worker of the run, slot 1 first. Numbers take the
// locale's decimal separator, as the run's seconds do.
// The logical processors each worker was seen on, one perWorker text per worker seen ("%1" its
// number from 1, "%2" its processors, "0, 5"), joined by "; "; empty where no worker was seen.
QString WorkerProcessorsText(const std::vector<std::vector<int>> &workerProcessors,
                             const QString &perWorker);

// One reason, as the "Nicht vergleichbar: …" line words it, without its full stop.
QString NotComparableText(const NotComparable &reason);

QStringList RunConditionLines(const RunConditions &conditions, const std::vector<CpuShare> &workers,
                              const QLocale &locale = QLocale());
