#pragma once

#include <QString>

#include <array>
#include <optional>

// What a completion notice makes of the run so far, for the run's worker count.
struct RunSummary
{
    bool allStartedDone = false; // the window goes back to idle
    // The status bar's summary: the mean over the used slots whose run has ended and not failed,
    // while workers still compute followed by how many have ended ("(1 von 2 fertig)"); none
    // where no such slot is left.
    std::optional<QString> text;
};

// workers: the first 1, 2 or 4 slots run; with none there is no summary.
std::optional<RunSummary> SummarizeRun(int workers, const std::array<bool, 4> &done,
                                       const std::array<bool, 4> &failed,
                                       const std::array<double, 4> &elapsedMs);
