/*
 * Turns the comparison of a round with earlier ones into a line of text or a JSON object. Both go
 * by the comparison's kind: the figures are written only for Faster and Slower, the reasons only
 * for NotComparable. The text words the reasons in English, while the JSON keeps their codes.
 */
#include "cli/ComparisonReport.h"

#include "cli/ConditionsReport.h"
#include "runs/NotComparableCode.h"
#include "runs/RunNumberFormat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace {

// The four codes tested here have no condition behind them. The others are looked up as conditions
// and worded by NotComparableWords(), and a code found in neither place comes back unchanged, so
// no reason drops out of the line.
QString EnglishReason(const ComparisonReason &reason)
{
    if (reason.code == QLatin1String("failed"))
        return QStringLiteral("a run failed");
    if (reason.code == QLatin1String("wrong"))
        return QStringLiteral("a result was wrong");
    if (reason.code == QLatin1String("disagreeing"))
        return QStringLiteral("the results disagreed");
    if (reason.code == QLatin1String("unreadable"))
        return QStringLiteral("its conditions cannot be read");
    if (const auto condition = NotComparableReasonNamed(reason.code))
        return NotComparableWords({*condition, reason.worker});
    return reason.code;
}

// These strings are values in the JSON document, so a new spelling changes what its readers get.
QString KindName(RoundComparison::Kind kind)
{
    switch (kind) {
    case RoundComparison::Kind::NotComparable:
        return QStringLiteral("not_comparable");
    case RoundComparison::Kind::First:
        return QStringLiteral("first");
    case RoundComparison::Kind::Faster:
        return QStringLiteral("faster");
    case RoundComparison::Kind::Slower:
        break;
    }
    return QStringLiteral("slower");
}

} // namespace

QString ComparisonReasonsWords(const std::vector<ComparisonReason> &reasons)
{
    QStringList words;
    for (const ComparisonReason &reason : reasons)
        words << EnglishReason(reason);
    return words.join(QStringLiteral("; "));
}

QString ComparisonLine(const RoundComparison &comparison)
{
    const QString line = QStringLiteral("compared: ");
    switch (comparison.kind) {
    case RoundComparison::Kind::NotComparable:
        return line + QStringLiteral("not comparable: ") +
               ComparisonReasonsWords(comparison.reasons);
    case RoundComparison::Kind::First:
        return line + QStringLiteral("first comparable run");
    case RoundComparison::Kind::Faster:
    case RoundComparison::Kind::Slower:
        break;
    }
    // The word carries the direction, so the percent loses its sign: with Faster, 3.1 and -3.1
    // read the same. Each arg() call fills the lowest place markers left: the first takes %1 and
    // %2, the run count %3, the last %4 and %5. The "%" followed by a space is no marker and stays
    // as text.
    return line +
           QStringLiteral("%1 % %2 than the median of the last %3 comparable %4 (%5 s)")
               .arg(FormatPercent(std::abs(comparison.percent), QLocale::c()),
                    comparison.kind == RoundComparison::Kind::Faster ? QStringLiteral("faster")
                                                                     : QStringLiteral("slower"))
               .arg(comparison.baselineRuns)
               .arg(comparison.baselineRuns == 1 ? QStringLiteral("run") : QStringLiteral("runs"),
                    FormatShortRunNumber(comparison.baselineSeconds, QLocale::c()));
}

QJsonValue ComparisonObject(const std::optional<RoundComparison> &comparison)
{
    if (!comparison)
        return QJsonValue(QJsonValue::Null);
    // All five keys are present for each kind, with null for what does not apply. A First
    // comparison has its kind and four nulls; NotComparable has its reasons and null figures, even
    // if the struct holds numbers.
    const bool measured = comparison->kind == RoundComparison::Kind::Faster ||
                          comparison->kind == RoundComparison::Kind::Slower;
    const QJsonValue null(QJsonValue::Null);
    QJsonArray reasons;
    for (const ComparisonReason &reason : comparison->reasons)
        reasons.append(reason.code);
    return QJsonObject{
        {QStringLiteral("kind"), KindName(comparison->kind)},
        {QStringLiteral("percent"), measured ? QJsonValue(comparison->percent) : null},
        {QStringLiteral("baseline_seconds"),
         measured ? QJsonValue(comparison->baselineSeconds) : null},
        {QStringLiteral("baseline_runs"), measured ? QJsonValue(comparison->baselineRuns) : null},
        {QStringLiteral("reasons"),
         comparison->kind == RoundComparison::Kind::NotComparable ? QJsonValue(reasons) : null},
    };
}
