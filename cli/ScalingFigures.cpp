#include "cli/ScalingFigures.h"

std::optional<ScalingFigures> FiguresAgainstOneWorker(int workers,
                                                      std::optional<double> oneWorkerSeconds,
                                                      std::optional<double> seconds)
{
    if (workers < 1 || !oneWorkerSeconds || !seconds || *oneWorkerSeconds <= 0 || *seconds <= 0)
        return std::nullopt;
    const double speedUp = workers * *oneWorkerSeconds / *seconds;
    return ScalingFigures{speedUp, speedUp / workers};
}
