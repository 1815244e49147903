#pragma once

#include "cli/CliOptions.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

// The values the options take. Each returns nothing for a value it does not accept.

// "8K" to "1M", the window's eight counts (K = 1024, M = 1048576), or a plain whole number from 1
// to the largest the window's digit-count holder takes; counts beyond the engine's range fail the
// run as they do in the window.
std::optional<std::int32_t> ParseDigitCount(const QString &text);
// The eight counts as the option names them, "8K" to "1M".
QStringList OfferedDigitCountNames();

// "auto", "all" or a number from 1 to MaxWorkers.
inline constexpr int MaxWorkers = 1024;
std::optional<WorkerRequest> ParseWorkerRequest(const QString &text);

// "low", "normal" or "high": the window's three priority entries.
std::optional<ThreadPriority> ParsePriority(const QString &text);
// A whole number with s, m or h after it; more than zero, at most a year.
std::optional<std::chrono::seconds> ParseDuration(const QString &text);
// As ParseDuration, also in ms, and zero: a time that one run may outlast.
std::optional<std::chrono::milliseconds> ParseCycleTime(const QString &text);

// A whole number from 1 to the largest int.
std::optional<int> ParsePositive(const QString &text);
// A whole number from 0 to the largest int.
std::optional<int> ParseCount(const QString &text);

// A percentage above 0 and at most 100 with at most three decimals after a point: "3.5".
std::optional<double> ParsePercent(const QString &text);
