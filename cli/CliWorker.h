#pragma once

#include "runs/SlotDisplay.h"
#include "runs/WorkerSlot.h"

#include <optional>

// A worker slot of nolvak-cli: the window's run body, with what it would show kept for the report.
class CliWorker : private SlotDisplay
{
public:
    explicit CliWorker(SpigotKernel kernel) : m_slot(*this, kernel) {}

    WorkerSlot &slot() { return m_slot; }
    const WorkerSlot &slot() const { return m_slot; }
    // The latest run's CRC-32 and milliseconds, once its result has arrived.
    std::optional<quint32> crc() const { return m_crc; }
    double elapsedMs() const { return m_slot.elapsedMs(); }

private:
    void runBegins() override { m_crc.reset(); }
    void showResult(const QString &, const QString &, quint32 crc) override { m_crc = crc; }
    void runEnds() override {}
    void runFails(const QString &) override {}

    std::optional<quint32> m_crc;
    WorkerSlot m_slot; // last, so that its destructor still finds the members above
};
