#pragma once

#include <optional>

// How a worker count's time compares with one worker's. Every worker computes the same digits,
// so workers that each take seconds do workers × oneWorkerSeconds / seconds times the work of one
// worker in the same time: that is the speed-up, and the efficiency is the speed-up per worker, 1
// where adding workers costs none of their time.
struct ScalingFigures
{
    double speedUp = 0;
    double efficiency = 0;
};

// None where either time is missing or not above 0.
std::optional<ScalingFigures> FiguresAgainstOneWorker(int workers,
                                                      std::optional<double> oneWorkerSeconds,
                                                      std::optional<double> seconds);
