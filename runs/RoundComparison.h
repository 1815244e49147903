#pragma once

#include "runs/StoredRound.h"

#include <QString>

#include <cstddef>
#include <vector>

// One thing that keeps a round's time from being set against another's: a name of its
// not-comparable list ("disturbed_worker", with the worker), or "failed", "wrong" or
// "disagreeing" for its results; "unreadable" where its list cannot be read.
struct ComparisonReason
{
    QString code;
    int worker = 0; // "disturbed_worker" only: its number, from 1

    bool operator==(const ComparisonReason &) const = default;
};

// How a round's mean time stands against this machine's earlier comparable rounds.
struct RoundComparison
{
    enum class Kind
    {
        NotComparable, // the round itself; reasons say why
        First,         // no earlier round to compare with
        Faster,        // or as fast
        Slower
    };

    Kind kind = Kind::First;
    std::vector<ComparisonReason> reasons;
    // Faster and Slower only: how much faster than the baseline (negative: slower), the median of
    // the baseline rounds' mean seconds, and how many rounds made it.
    double percent = 0;
    double baselineSeconds = 0;
    int baselineRuns = 0;

    bool operator==(const RoundComparison &) const = default;
};

// The most earlier rounds the baseline takes: a machine's speed drifts with its updates.
inline constexpr std::size_t BaselineRounds = 10;
// How many of the latest stored rounds alike are read to find them: more than the baseline takes,
// as a round with a wrong or disturbed result is only told apart after reading.
inline constexpr int EarlierRoundsRead = 50;

// The reasons' codes for files and scripts, "," between them, a disturbed worker's with its
// number: "failed,disturbed_worker:2".
QString ComparisonReasonCodes(const std::vector<ComparisonReason> &reasons);

// Compares round with earlier (newest first). Only rounds of the same host, digit count, worker
// count, engine kernel and priority count, and only those that are comparable themselves.
RoundComparison CompareRound(const StoredRound &round, const std::vector<StoredRound> &earlier);
