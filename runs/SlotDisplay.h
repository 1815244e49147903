#pragma once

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
    // The kept digits, the two-line result label and the CRC-32 of the digits that it shows.
    virtual void showResult(const QString &digits, const QString &label, quint32 crc) = 0;
    // The timed span is over, its milliseconds stored in the slot: light the LED steadily.
    virtual void runEnds() = 0;
    // The run failed: the two-line failure label, and the LED stops blinking in its off-colour.
    virtual void runFails(const QString &label) = 0;
};
