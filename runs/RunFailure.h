#pragma once

#include <QString>

// Why a run body ended without a result.
enum class RunFailure
{
    TooManyDigits, // beyond the counts the engine computes
    OutOfMemory,
    CpuUnavailable, // the CPU the worker was to be pinned to
    EngineFault     // anything else the engine raised
};

// The reason as the window's failure label gives it.
QString RunFailureText(RunFailure failure);
