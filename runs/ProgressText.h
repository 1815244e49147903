#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How far a run has come: whole percent done, rounded down so that 100 means finished, and once
// the estimate is steady the milliseconds still to go. fraction is the share of passes done (0 to
// 1), elapsedMs the time since the run began. Passes all cost the same, so the time left is the
// elapsed time scaled by the share still to do.
struct ProgressEstimate
{
    int percent = 0;
    std::optional<std::int64_t> msLeft;
};
ProgressEstimate EstimateProgress(double fraction, std::int64_t elapsedMs);

// Time left as "45 s", "4 min 10 s" or "2 h 5 min".
QString TimeLeftText(std::int64_t ms);

// The estimate as a column's tooltip tells it: "37 %", and once steady
// "37 % – noch etwa 4 min 10 s".
QString ProgressText(double fraction, std::int64_t elapsedMs);
