#pragma once

#include "cli/RunHeader.h"
#include "cli/StabilitySummary.h"
#include "env/RunConditions.h"
#include "runs/WorkerResult.h"

#include <QByteArray>

#include <vector>

// nolvak-cli's JSON document, whole (schema in docs/nolvak-cli-json.md). signal is the one that
// interrupted the run, 0 for none.
QByteArray JsonReport(const RunHeader &header, const std::vector<RoundResult> &rounds,
                      const StabilitySummary &summary, const RunConditions &conditions, int signal,
                      int exitStatus);
