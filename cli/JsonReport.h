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
constexpr int JsonSchemaVersion = 3;

// nolvak-cli's JSON document, whole (schema in docs/nolvak-cli-json.md). rounds are the counted
// ones, statistics their "statistics" object; comparison is none where there was no database to
// compare with; finished is when the run ended; signal the one that interrupted it, 0 for none.
QByteArray JsonReport(const RunHeader &header, const std::vector<RoundResult> &rounds,
                      const StabilitySummary &summary, const QJsonObject &statistics,
                      const RunConditions &conditions,
                      const std::optional<RoundComparison> &comparison, const QDateTime &finished,
                      int signal, int exitStatus);
// The same document as an object, for a command that adds to it; statistics is null for one
// whose figures stand in its own object.
QJsonObject JsonReportObject(const RunHeader &header, const std::vector<RoundResult> &rounds,
                             const StabilitySummary &summary, const QJsonValue &statistics,
                             const RunConditions &conditions,
                             const std::optional<RoundComparison> &comparison,
                             const QDateTime &finished, int signal, int exitStatus);

// What every document has, whatever the command measured: the program, the machine, the digits,
// the priority, and how the invocation ended.
QJsonObject DocumentFrame(const RunHeader &header, const QDateTime &finished, int signal,
                          int exitStatus);
