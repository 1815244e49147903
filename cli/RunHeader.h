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
    QString priority;
    bool pinned = false;
};
