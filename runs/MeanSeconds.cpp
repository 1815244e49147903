/*
 * Averages milliseconds into seconds: 1500 and 2500 give 4000 / 2000 = 2.
 */
#include "runs/MeanSeconds.h"

double MeanSeconds(std::span<const double> elapsedMs)
{
    double sum = 0;
    for (const double ms : elapsedMs)
        sum += ms;
    return sum / (static_cast<double>(elapsedMs.size()) * 1000);
}
