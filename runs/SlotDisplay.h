#pragma once

#include "runs/WorkerRun.h"

#include <QString>

// What a worker slot shows of its run: the column of the window that belongs to the slot. Every
// call arrives on the UI thread, in the order of the run body, and before the slot's completion
// notice; none arrives once the run is cancelled.
class SlotDisplay
{
public:
    virtual ~SlotDisplay() = default;

    // The run begins: the window is running, the memo is cleared, the label shows that the slot
    // computes and the LED blinks.
    virtual void runBegins() = 0;
    // The run ended, completed or failed; digits holds the kept text of a completed one.
    virtual void runEnds(const WorkerRun &run, const QString &digits) = 0;
};
