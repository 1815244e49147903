#include "RunSummary.h"

#include "RunNumberFormat.h"
#include "RunParameters.h"

#include <algorithm>

std::optional<RunSummary> SummarizeRun(int workerCountIndex, const std::array<bool, 4> &done,
                                       const std::array<bool, 4> &failed,
                                       const std::array<double, 4> &elapsedMs)
{
    const int workers = WorkersOfEntry(workerCountIndex);
    if (workers == 0)
        return std::nullopt;

    RunSummary summary;
    summary.allStartedDone =
        std::all_of(done.begin(), done.begin() + workers, [](bool d) { return d; });
    double sum = 0; // in slot order, so the figure is reproducible to the last bit
    int counted = 0;
    for (int k = 0; k < workers; ++k) {
        if (failed[k])
            continue;
        sum += elapsedMs[k];
        ++counted;
    }
    if (counted > 0) {
        const QString label = workers == 1 ? QStringLiteral("Gewichteter Wert: ")
                                           : QStringLiteral("Gewichteter Mittelwert: ");
        summary.text = label + FormatRunNumber(sum / (counted * 1000)) + QStringLiteral(" sek.");
    }
    return summary;
}
