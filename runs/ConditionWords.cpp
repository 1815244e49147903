/*
 * Words a run's clock range and throttle count, taking the language from the caller's words and
 * locale.
 */
#include "runs/ConditionWords.h"

QString Gigahertz(qint64 khz, const QLocale &locale)
{
    // Two decimals always, so that both ends of a range read alike.
    QLocale format = locale;
    format.setNumberOptions(QLocale::OmitGroupSeparator);
    // Kilohertz to gigahertz: 3612345 becomes 3.61.
    return format.toString(static_cast<double>(khz) / 1e6, 'f', 2);
}

QString ClockRangeText(const RunConditions &conditions, const ConditionWords &words,
                       const QLocale &locale)
{
    if (!conditions.LowestClockKhz || !conditions.HighestClockKhz)
        return words.unknown;
    const QString lowest = Gigahertz(*conditions.LowestClockKhz, locale);
    // The rounded texts are compared, not the clocks: 3611000 and 3614000 kHz both read 3.61 and
    // give one figure.
    const QString highest = Gigahertz(*conditions.HighestClockKhz, locale);
    return (lowest == highest ? lowest : lowest + words.rangeDash + highest) +
           QStringLiteral(" GHz");
}

QString ThrottleEventsText(const std::optional<qint64> &events, const ConditionWords &words)
{
    // An unknown count must not read as "no events".
    if (!events)
        return words.unknown;
    if (*events == 0)
        return words.noEvents;
    return *events == 1 ? words.oneEvent : words.events.arg(*events);
}
