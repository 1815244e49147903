#pragma once

#include "PiEngine.h"
#include "ThreadPriority.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class SlotDisplay;

// One worker slot: its thread component and its engine instance. A start runs the run body once
// on a new worker thread; everything the worker shows travels to the UI thread as queued calls
// tagged with the run they belong to, so that a cancelled run's late effects are dropped.
class WorkerSlot : public QObject
{
    Q_OBJECT

public:
    WorkerSlot(int number, SlotDisplay &display, QObject *parent = nullptr);
    ~WorkerSlot() override;

    int number() const { return m_number; }
    PiEngine &engine() { return m_engine; }

    // Starts a worker that computes digitCount decimals. Does nothing while the current run's
    // worker is still in its run body. Waits, handling UI events, for a worker that is ending or
    // whose run was cancelled: a cancelled engine stops within one pass.
    void start(std::int32_t digitCount);

    // Cancels the run under way: from now on it shows nothing more and its completion notice
    // reports it as cancelled. Its engine is stopped through the engine's StopFlag.
    void cancelRun();

    // Handles UI events until the slot's worker, if any, has ended.
    void waitForEnd();

    void setPriority(ThreadPriority level);
    ThreadPriority priority() const { return m_priority.load(); }

    bool isInRunBody() const { return m_inRunBody.load(); }
    // How far the latest run has come: the share of its n + 1 passes that its engine has done, and
    // the milliseconds since it was started.
    double progress() const;
    std::int64_t runElapsedMs() const { return m_runClock.elapsed(); }
    // The kernel's id of the worker thread while it is in its run body, else 0.
    pid_t workerThreadId() const { return m_workerTid.load(); }

private:
    enum class Delivery
    {
        UnlessCancelled,
        Always
    };

    void runBody(std::uint64_t run, std::int32_t digitCount);
    void post(std::uint64_t run, Delivery delivery, std::function<void()> effect);

    const int m_number = 0;
    SlotDisplay &m_display;
    PiEngine m_engine;
    std::shared_ptr<QThread> m_thread;
    std::atomic<bool> m_inRunBody{false};
    std::atomic<ThreadPriority> m_priority{ThreadPriority::tpLower};
    std::atomic<pid_t> m_workerTid{0};
    std::uint64_t m_currentRun = 0; // UI thread only; cancelRun() advances it
    std::uint64_t m_workerRun = 0;  // UI thread only: the run of the latest worker
    std::int32_t m_digitCount = 0;  // UI thread only: the latest run's n
    QElapsedTimer m_runClock{};     // UI thread only: started with the latest run
    bool m_closing = false;         // UI thread only: the display may be gone
};
