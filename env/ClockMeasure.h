#pragma once

#include <QtGlobal>

// The time-stamp counter's rate in whole MHz, measured against CLOCK_MONOTONIC_RAW as the median of
// five busy windows of 4 ms each; 0 where there is no time-stamp counter or no such clock. Built on
// x86 only.
quint32 MeasureTscClockMhz();
