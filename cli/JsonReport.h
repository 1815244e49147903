#pragma once

#include "cli/RunHeader.h"
#include "env/RunConditions.h"
#include "runs/RoundComparison.h"
#include "runs/StabilitySummary.h"
#include "runs/WorkerResult.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

#include <optional>
#include <vector>

// The "schema_version" of the document, raised with every change that a reader may need to know
// of; docs/nolvak-cli-json.md tells what each added.
constexpr int JsonSchemaVersion = 2;

// nolvak-cli's JSON document, whole (schema in docs/nolvak-cli-json.md). comparison is none where
// there was no database to compare with; finished is when the run ended; signal the one that
// interrupted it, 0 for none.
QByteArray JsonReport(const RunHeader &header, const std::vector<RoundResult> &rounds,
                      const StabilitySummary &summary, const RunConditions &conditions,
                      const std::optional<RoundComparison> &comparison, const QDateTime &finished,
                      int signal, int exitStatus);

// The "system" object: the banner's facts.
QJsonObject SystemObject(const SystemFacts &facts);
