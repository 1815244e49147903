#include "runs/RunSummary.h"

#include "runs/MeanSeconds.h"
#include "runs/RunNumberFormat.h"

#include <algorithm>
#include <vector>

std::optional<RunSummary> SummarizeRun(int workers, const std::array<bool, 4> &done,
                                       const std::array<bool, 4> &failed,
                                       const std::array<double, 4> &elapsedMs)
{
    if (workers <= 0 || workers > static_cast<int>(done.size()))
        return std::nullopt;

    RunSummary summary;
    summary.allStartedDone =
        std::all_of(done.begin(), done.begin() + workers, [](bool d) { return d; });
    // A slot still computing counts neither with 0 nor with its previous run's time: either would
    // show a mean that the run never had, for minutes in a long run.
    std::vector<double> counted; // in slot order
    for (int k = 0; k < workers; ++k)
        if (done[k] && !failed[k])
            counted.push_back(elapsedMs[k]);
    if (!counted.empty()) {
        const QString label = workers == 1 ? QStringLiteral("Gewichteter Wert: ")
                                           : QStringLiteral("Gewichteter Mittelwert: ");
        summary.text = label + FormatRunNumber(MeanSeconds(counted)) + QStringLiteral(" sek.");
        if (!summary.allStartedDone)
            *summary.text += QStringLiteral(" (%1 von %2 fertig)")
                                 .arg(std::count(done.begin(), done.begin() + workers, true))
                                 .arg(workers);
    }
    return summary;
}
