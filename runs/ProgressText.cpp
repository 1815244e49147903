#include "runs/ProgressText.h"

#include <algorithm>
#include <cmath>

namespace {

// Before this much of a run has passed, the first group's set-up still weighs on the rate.
constexpr std::int64_t SteadyAfterMs = 2000;

} // namespace

ProgressEstimate EstimateProgress(double fraction, std::int64_t elapsedMs)
{
    const double done = std::clamp(fraction, 0.0, 1.0);
    // The nudge keeps 0.29 from showing as 28 %.
    ProgressEstimate estimate{static_cast<int>(std::floor(done * 100 + 1e-9)), std::nullopt};
    if (elapsedMs < SteadyAfterMs || done <= 0 || done >= 1)
        return estimate;
    // Whole milliseconds, so that rounding up to seconds does not act on the product's last bit.
    estimate.msLeft = std::llround(static_cast<double>(elapsedMs) * (1 - done) / done);
    return estimate;
}

// Whole seconds, rounded up so that a run still under way never claims to have none left; from
// an hour on, whole minutes, since seconds would only flicker.
QString TimeLeftText(std::int64_t ms)
{
    const std::int64_t seconds = std::max<std::int64_t>(1, (ms + 999) / 1000);
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600) {
        const QString minutes = QStringLiteral("%1 min").arg(seconds / 60);
        return seconds % 60 == 0 ? minutes : minutes + QStringLiteral(" %1 s").arg(seconds % 60);
    }
    const std::int64_t minutes = (seconds + 59) / 60;
    const QString hours = QStringLiteral("%1 h").arg(minutes / 60);
    return minutes % 60 == 0 ? hours : hours + QStringLiteral(" %1 min").arg(minutes % 60);
}

QString ProgressText(double fraction, std::int64_t elapsedMs)
{
    const ProgressEstimate estimate = EstimateProgress(fraction, elapsedMs);
    const QString percent = QStringLiteral("%1 %").arg(estimate.percent);
    if (!estimate.msLeft)
        return percent;
    return percent + QStringLiteral(" – noch etwa ") + TimeLeftText(*estimate.msLeft);
}
