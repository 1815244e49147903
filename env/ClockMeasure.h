#pragma once

#include <QtGlobal>

// The time-stamp counter's rate in whole MHz, measured against CLOCK_MONOTONIC_RAW as the median of
// five busy windows of 4 ms each; 0 where there is no time-stamp counter or no such clock.
quint32 MeasureTscClockMhz();
