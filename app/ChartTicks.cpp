/*
 * Picks the round values and times at which a chart axis gets its ticks. Both searches work alike:
 * they try steps from fine to coarse, count the ticks that fall within the axis and keep the first
 * step whose count fits. Number steps scale with a power of ten, while time steps come from a
 * table that runs from one minute to a hundred years.
 */
#include "app/ChartTicks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

enum class Unit
{
    Minute,
    Hour,
    Day,
    Month,
    Year
};

struct TimeStep
{
    Unit unit;
    int count;
    qint64 approxSeconds; // to skip a step far too fine without counting its ticks
};

constexpr qint64 MinuteSeconds = 60;
constexpr qint64 HourSeconds = 60 * MinuteSeconds;
constexpr qint64 DaySeconds = 24 * HourSeconds;

// Sorted from fine to coarse, since NiceTimeTicks takes the first step that fits; the last entry
// is its fallback when no other does.
constexpr std::array TimeSteps{
    TimeStep{Unit::Minute, 1, MinuteSeconds},       TimeStep{Unit::Minute, 2, 2 * MinuteSeconds},
    TimeStep{Unit::Minute, 5, 5 * MinuteSeconds},   TimeStep{Unit::Minute, 10, 10 * MinuteSeconds},
    TimeStep{Unit::Minute, 15, 15 * MinuteSeconds}, TimeStep{Unit::Minute, 30, 30 * MinuteSeconds},
    TimeStep{Unit::Hour, 1, HourSeconds},           TimeStep{Unit::Hour, 2, 2 * HourSeconds},
    TimeStep{Unit::Hour, 3, 3 * HourSeconds},       TimeStep{Unit::Hour, 6, 6 * HourSeconds},
    TimeStep{Unit::Hour, 12, 12 * HourSeconds},     TimeStep{Unit::Day, 1, DaySeconds},
    TimeStep{Unit::Day, 2, 2 * DaySeconds},         TimeStep{Unit::Day, 7, 7 * DaySeconds},
    TimeStep{Unit::Day, 14, 14 * DaySeconds},       TimeStep{Unit::Month, 1, 30 * DaySeconds},
    TimeStep{Unit::Month, 2, 61 * DaySeconds},      TimeStep{Unit::Month, 3, 91 * DaySeconds},
    TimeStep{Unit::Month, 6, 182 * DaySeconds},     TimeStep{Unit::Year, 1, 365 * DaySeconds},
    TimeStep{Unit::Year, 2, 730 * DaySeconds},      TimeStep{Unit::Year, 5, 1826 * DaySeconds},
    TimeStep{Unit::Year, 10, 3652 * DaySeconds},    TimeStep{Unit::Year, 100, 36524 * DaySeconds},
};

// Minutes and hours are added as elapsed seconds. Days, months and years go by the calendar, so
// that those ticks keep to local midnight across a clock change.
QDateTime Advance(const QDateTime &time, const TimeStep &step)
{
    switch (step.unit) {
    case Unit::Minute:
        return time.addSecs(step.count * MinuteSeconds);
    case Unit::Hour:
        return time.addSecs(step.count * HourSeconds);
    case Unit::Day:
        return time.addDays(step.count);
    case Unit::Month:
        return time.addMonths(step.count);
    case Unit::Year:
        break;
    }
    return time.addYears(step.count);
}

// A tick at or before time: the day's midnight, or the month or year of a whole multiple.
QDateTime AlignedStart(const QDateTime &time, const TimeStep &step)
{
    const QDate date = time.date();
    switch (step.unit) {
    case Unit::Minute:
    case Unit::Hour:
    case Unit::Day:
        return QDateTime(date, QTime(0, 0));
    // Integer division rounds down to the first month of the block: with a count of 3, May gives
    // (5 - 1) / 3 * 3 + 1 = 4, so 1 April.
    case Unit::Month:
        return QDateTime(QDate(date.year(), (date.month() - 1) / step.count * step.count + 1, 1),
                         QTime(0, 0));
    case Unit::Year:
        break;
    }
    return QDateTime(QDate(date.year() / step.count * step.count, 1, 1), QTime(0, 0));
}

QString Format(const TimeStep &step, const QDateTime &first, const QDateTime &last)
{
    switch (step.unit) {
    case Unit::Minute:
    case Unit::Hour:
        return first.date() == last.date() ? QStringLiteral("HH:mm")
                                           : QStringLiteral("dd.MM. HH:mm");
    case Unit::Day:
        return first.date().year() == last.date().year() ? QStringLiteral("dd.MM.")
                                                         : QStringLiteral("dd.MM.yy");
    case Unit::Month:
        return QStringLiteral("MM.yyyy");
    case Unit::Year:
        break;
    }
    return QStringLiteral("yyyy");
}

} // namespace

NumberTicks NiceNumberTicks(double low, double high, int maxTicks)
{
    if (high < low)
        std::swap(low, high);
    maxTicks = std::max(2, maxTicks);
    // The power of ten at or below the ideal step; 1e-12 keeps log10 away from zero when low
    // equals high. For 3 to 47 and 5 ticks, 44 / 5 = 8.8 gives 1. Steps of 1, 2 and 5 then yield
    // 45, 22 and 9 ticks, and 10 yields the 4 that fit: 10, 20, 30, 40.
    const double magnitude =
        std::pow(10.0, std::floor(std::log10(std::max(high - low, 1e-12) / maxTicks)));
    // A value a rounding error off a multiple counts as that multiple: 2.1 / 0.02 is
    // 105.00000000000001.
    const auto first = [&](double step) { return std::ceil(low / step - 1e-9); };
    const auto last = [&](double step) { return std::floor(high / step + 1e-9); };
    NumberTicks ticks;
    for (double multiple : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        ticks.step = multiple * magnitude;
        if (last(ticks.step) - first(ticks.step) + 1 <= maxTicks)
            break;
    }
    for (auto k = static_cast<qint64>(first(ticks.step));
         k <= static_cast<qint64>(last(ticks.step)); ++k)
        ticks.values.push_back(static_cast<double>(k) * ticks.step);
    // A step of 0.05 has a log10 of about -1.3, floored to -2, hence 2 decimals. The 1e-9 keeps a
    // power of ten whose logarithm comes out a hair low from getting a decimal too many.
    ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(ticks.step) + 1e-9)));
    return ticks;
}

TimeTicks NiceTimeTicks(const QDateTime &first, const QDateTime &last, int maxTicks)
{
    const QDateTime from = first.toLocalTime();
    const QDateTime to = last.toLocalTime();
    const qint64 span = from.secsTo(to);
    for (const TimeStep &step : TimeSteps) {
        // With 6 ticks allowed, a 10 hour axis skips the 1 hour step, as 10 > 6, and goes on to
        // count the 2 hour one.
        if (span / step.approxSeconds > maxTicks && &step != &TimeSteps.back())
            continue;
        TimeTicks ticks{{}, Format(step, from, to)};
        QDateTime time = AlignedStart(from, step);
        while (time < from)
            time = Advance(time, step);
        // Collects no more than one tick beyond maxTicks, which is enough to show that the step is
        // too fine.
        for (; time <= to && static_cast<int>(ticks.times.size()) <= maxTicks;
             time = Advance(time, step))
            ticks.times.push_back(time);
        if (static_cast<int>(ticks.times.size()) <= maxTicks || &step == &TimeSteps.back())
            return ticks;
    }
    return {};
}
