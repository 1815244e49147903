#include "RunSummary.h"

#include "RunNumberFormat.h"
#include "RunParameters.h"

#include <algorithm>

std::optional<RunSummary> SummarizeRun(int workerCountIndex, const std::array<bool, 4> &done,
                                       const std::array<double, 4> &elapsedMs)
{
    const int workers = WorkersOfEntry(workerCountIndex);
    if (workers == 0)
        return std::nullopt;

    double sum = 0; // in slot order, so the figure is reproducible to the last bit
    for (int k = 0; k < workers; ++k)
        sum += elapsedMs[k];
    const QString label = workers == 1 ? QStringLiteral("Gewichteter Wert: ")
                                       : QStringLiteral("Gewichteter Mittelwert: ");
    return RunSummary{std::all_of(done.begin(), done.begin() + workers, [](bool d) { return d; }),
                      label + FormatRunNumber(sum / (workers * 1000)) + QStringLiteral(" sek.")};
}
