#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

// Where an axis of numbers from low to high has its ticks: at the whole multiples within it of a
// step of 1, 2 or 5 times a power of ten, the finest such step that gives at most maxTicks (at
// least two) of them.
struct NumberTicks
{
    double step = 1;
    std::vector<double> values; // ascending
    int decimals = 0;           // enough to tell the values apart, none wasted
};
NumberTicks NiceNumberTicks(double low, double high, int maxTicks);

// Where an axis of local times has its ticks: at whole minutes, hours, days, months or years,
// within [first, last], at most maxTicks of them, with the format (QDateTime::toString) that tells
// them apart in the fewest characters.
struct TimeTicks
{
    std::vector<QDateTime> times; // ascending
    QString format;
};
TimeTicks NiceTimeTicks(const QDateTime &first, const QDateTime &last, int maxTicks);
