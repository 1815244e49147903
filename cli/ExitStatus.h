#pragma once

#include "runs/StabilitySummary.h"

#include <csignal>

// nolvak-cli's exit statuses.
namespace ExitStatus {
inline constexpr int Right = 0; // every result right, or for other counts all workers agree
inline constexpr int UsageOrOutput = 1;
inline constexpr int Wrong = 2;
inline constexpr int Failed = 3;

// 128 + the signal, as shells report a program that a signal ended.
inline constexpr int AfterSignal(int signal)
{
    return 128 + signal;
}

// A wrong result outweighs a failed run, which outweighs an interruption (signal, 0 for none).
inline int Of(const StabilitySummary &summary, int signal)
{
    if (summary.wrong > 0)
        return Wrong;
    if (summary.failed > 0)
        return Failed;
    if (signal != 0)
        return AfterSignal(signal);
    return Right;
}
} // namespace ExitStatus
