#pragma once

#include <span>

// The mean of runs' milliseconds in seconds, as the run summary shows it: added in the order
// given, so that the figure is reproducible to the last bit, then divided by their number times
// 1000. elapsedMs must not be empty.
double MeanSeconds(std::span<const double> elapsedMs);
