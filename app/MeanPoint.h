#pragma once

#include <QDateTime>

// One round in the chart of mean times: when it finished, its mean seconds, and whether its time
// may be set against the others'.
struct MeanPoint
{
    QDateTime finished;
    double seconds = 0;
    bool comparable = false;

    bool operator==(const MeanPoint &) const = default;
};
