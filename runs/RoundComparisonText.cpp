/*
 * Puts a comparison into the German sentence shown to the user. Not-comparable rounds list their
 * reasons, a first round gets a fixed phrase, and the other two kinds share one template. Numbers
 * pass through the run number formatters with the caller's locale.
 */
#include "runs/RoundComparisonText.h"

#include "runs/NotComparableCode.h"
#include "runs/RunConditionsText.h"
#include "runs/RunNumberFormat.h"

#include <QStringList>

#include <cmath>

QString ComparisonReasonText(const ComparisonReason &reason)
{
    if (reason.code == QLatin1String("failed"))
        return QStringLiteral("ein Lauf ist fehlgeschlagen");
    if (reason.code == QLatin1String("wrong"))
        return QStringLiteral("ein Ergebnis ist falsch");
    if (reason.code == QLatin1String("disagreeing"))
        return QStringLiteral("die Ergebnisse weichen voneinander ab");
    if (reason.code == QLatin1String("unreadable"))
        return QStringLiteral("die Bedingungen sind nicht lesbar");
    // The codes above belong to the comparison itself; the rest are looked up among the
    // conditions' reasons, so that both places use the same wording.
    if (const auto condition = NotComparableReasonNamed(reason.code))
        return NotComparableText({*condition, reason.worker});
    // A code that nothing here knows is shown as it stands, so the reason does not vanish from the
    // text.
    return reason.code;
}

QString RoundComparisonText(const RoundComparison &comparison, const QLocale &locale)
{
    switch (comparison.kind) {
    case RoundComparison::Kind::NotComparable: {
        QStringList reasons;
        for (const ComparisonReason &reason : comparison.reasons)
            reasons << ComparisonReasonText(reason);
        return QStringLiteral("nicht vergleichbar: ") + reasons.join(QStringLiteral("; "));
    }
    case RoundComparison::Kind::First:
        return QStringLiteral("erster vergleichbarer Lauf");
    case RoundComparison::Kind::Faster:
    case RoundComparison::Kind::Slower:
        break;
    }
    // A baseline of one round needs the singular, without a number.
    const QString baseline =
        comparison.baselineRuns == 1
            ? QStringLiteral("des letzten vergleichbaren Laufs")
            : QStringLiteral("der letzten %1 vergleichbaren Läufe").arg(comparison.baselineRuns);
    // The sign is carried by the word: -4 becomes 4 with "langsamer". The lone % is followed by a
    // space, so arg() leaves it in the text.
    return QStringLiteral("%1 % %2 als der Median %3 (%4 sek.)")
        .arg(FormatPercent(std::abs(comparison.percent), locale),
             comparison.kind == RoundComparison::Kind::Faster ? QStringLiteral("schneller")
                                                              : QStringLiteral("langsamer"),
             baseline, FormatShortRunNumber(comparison.baselineSeconds, locale));
}
