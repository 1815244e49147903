#pragma once

#include "runs/RoundComparison.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

// The comparison with this machine's earlier rounds in nolvak-cli's reports.

// Reasons against comparing as the "not comparable:" lines word them, "; " between them: "a run
// failed; worker 2 was disturbed", a code this version does not know as it is.
QString ComparisonReasonsWords(const std::vector<ComparisonReason> &reasons);

// The text line before the mean time: "compared: 3.1 % faster than the median of the last 8
// comparable runs (12.41 s)", "compared: first comparable run" or "compared: not comparable: …",
// the reasons in the words of the "not comparable:" lines.
QString ComparisonLine(const RoundComparison &comparison);

// The JSON document's "comparison" object; null where there was no database to compare with.
QJsonValue ComparisonObject(const std::optional<RoundComparison> &comparison);
