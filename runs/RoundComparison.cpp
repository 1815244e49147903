/*
 * Decides whether a stored round's time may be compared at all and, if so, how far it lies from
 * the median of earlier rounds. CompareRound() collects the reasons against the round and stops
 * there if it finds one. The same test then sifts the earlier rounds, so the baseline meets the
 * same standard as the round itself. Nothing is kept between calls.
 */
#include "runs/RoundComparison.h"

#include "runs/RoundOutcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace {

void AddOnce(std::vector<ComparisonReason> &reasons, const ComparisonReason &reason)
{
    // Equality covers code and worker, so disturbed workers 1 and 2 both stay, while a second
    // mention of worker 1 is dropped.
    if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
        reasons.push_back(reason);
}

// A newer version may name reasons this one does not know: they count all the same.
std::vector<ComparisonReason> ListedReasons(const QString &notComparable)
{
    const QJsonDocument document = QJsonDocument::fromJson(notComparable.toUtf8());
    // Only a JSON array is accepted: "[]" gives no reasons, whereas an object or broken text makes
    // the round not comparable.
    if (!document.isArray())
        return {{QStringLiteral("unreadable")}};
    std::vector<ComparisonReason> reasons;
    for (const QJsonValue &entry : document.array()) {
        const QJsonObject reason = entry.toObject();
        // A missing worker reads as 0, the value that stands for no particular worker.
        reasons.push_back({reason.value(QStringLiteral("reason")).toString(),
                           reason.value(QStringLiteral("worker")).toInt()});
    }
    return reasons;
}

std::vector<ComparisonReason> ReasonsAgainst(const StoredRound &round)
{
    std::vector<ComparisonReason> reasons;
    // The check of meanSeconds also protects CompareRound(), which dereferences it without asking
    // again once no reason was found.
    if (round.failed || !round.meanSeconds)
        reasons.push_back({QStringLiteral("failed")});
    for (const QString &verdict : {QStringLiteral("wrong"), QStringLiteral("disagreeing")})
        if (HasVerdict(round, verdict))
            reasons.push_back({verdict});
    for (const ComparisonReason &reason : ListedReasons(round.notComparable))
        AddOnce(reasons, reason);
    // The list may already name this worker, hence AddOnce(). A result without a disturbed value
    // counts as undisturbed.
    for (const StoredResult &result : round.results)
        if (result.disturbed.value_or(false))
            AddOnce(reasons, {QStringLiteral("disturbed_worker"), result.worker});
    return reasons;
}

bool SameKind(const StoredRound &a, const StoredRound &b)
{
    return a.host == b.host && a.digits == b.digits && a.workers == b.workers &&
           a.engineKernel == b.engineKernel && a.priority == b.priority;
}

// Needs at least one value. An even count takes the mean of the middle two: 12, 10, 14, 11 sort to
// 10, 11, 12, 14 and give 11.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

RoundComparison CompareRound(const StoredRound &round, const std::vector<StoredRound> &earlier)
{
    RoundComparison comparison;
    comparison.reasons = ReasonsAgainst(round);
    if (!comparison.reasons.empty()) {
        comparison.kind = RoundComparison::Kind::NotComparable;
        return comparison;
    }
    std::vector<double> baseline;
    for (const StoredRound &other : earlier) {
        // As earlier runs from newest to oldest, stopping here keeps the latest rounds that
        // qualify.
        if (baseline.size() == BaselineRounds)
            break;
        // A time of 0 s, from a clock too coarse for the run, is no measure to divide by.
        if (SameKind(round, other) && ReasonsAgainst(other).empty() && *other.meanSeconds > 0)
            baseline.push_back(*other.meanSeconds);
    }
    // The kind is still First, its default, and the numbers stay 0.
    if (baseline.empty())
        return comparison;
    comparison.baselineSeconds = Median(baseline);
    comparison.baselineRuns = static_cast<int>(baseline.size());
    // Less time gives a positive value: against a baseline of 12.5 s, 12 s gives 4 and 13 s gives
    // -4.
    comparison.percent =
        (comparison.baselineSeconds - *round.meanSeconds) / comparison.baselineSeconds * 100;
    comparison.kind =
        comparison.percent >= 0 ? RoundComparison::Kind::Faster : RoundComparison::Kind::Slower;
    return comparison;
}

QString ComparisonReasonCodes(const std::vector<ComparisonReason> &reasons)
{
    QStringList codes;
    for (const ComparisonReason &reason : reasons)
        codes << (reason.worker > 0 ? QStringLiteral("%1:%2").arg(reason.code).arg(reason.worker)
                                    : reason.code);
    return codes.join(u',');
}
