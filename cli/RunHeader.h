#pragma once

#include "env/SystemFacts.h"

#include <QString>

#include <cstdint>

// What a report states once, before the results: the machine and what it runs.
struct RunHeader
{
    SystemFacts facts;
    QString kernel;
    std::int32_t digitCount = 0;
    int workers = 0;
    QString priority;          // the level the workers get
    QString requestedPriority; // the one asked for, which this user may not be allowed
    bool pinned = false;
    QString host; // the machine's host name
};
