#pragma once

#include "engine/PiEngine.h"
#include "runs/EffectQueue.h"
#include "runs/ThreadPriority.h"
#include "runs/WorkerRun.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>

class SlotDisplay;

// One worker slot: its thread component and its engine instance. A start runs the run body once
// on a new worker thread; everything the worker shows travels to the slot's display, if it has
// one, on the UI thread as posted events tagged with the run they belong to, so that a cancelled
// run shows and stores nothing more, whether it completes or fails. The worker ends with the
// completion notice terminated(), which it waits for; the run it ended is then endedRun().
class WorkerSlot : public QObject
{
    Q_OBJECT

public:
    // The computation of a run; the engine's ComputePi unless a test holds it up or fails it.
    using Compute =
        std::function<void(PiEngine &engine, std::int32_t digitCount, std::string &digits)>;

    // Computes with the given kernel, which must be supported; display may be null.
    explicit WorkerSlot(SlotDisplay *display, SpigotKernel kernel = SpigotKernels::Best(),
                        QObject *parent = nullptr);
    ~WorkerSlot() override;

    // Starts a worker that computes digitCount decimals. Does nothing while the current run's
    // worker is still in its run body, or once the slot is retired (also when that happens during
    // the wait). Otherwise first waits as waitForEndingWorker() does. Returns whether it started a
    // worker.
    bool start(std::int32_t digitCount);

    // Handles UI events until a worker that start() would wait for has ended: one that is ending
    // or whose run was cancelled (a cancelled engine stops within one pass). The effects of other
    // slots' workers are applied meanwhile.
    void waitForEndingWorker();

    // Cancels the run under way: from now on it shows nothing more and its completion notice
    // reports it as cancelled. Its engine is stopped through the engine's StopFlag.
    void cancelRun();

    // Handles UI events until the slot's worker, if any, has ended.
    void waitForEnd();

    // Cancels the run under way, waits for its worker and starts none from now on: the owner is
    // closing. A start that waits meanwhile (a close request handled during its wait) starts
    // nothing, so no worker outlives the close.
    void retire();

    void setPriority(ThreadPriority level);
    ThreadPriority priority() const { return m_priority.load(); }

    bool isInRunBody() const { return m_inRunBody.load(); }
    // The latest run's n.
    std::int32_t digitCount() const { return m_digitCount; }
    // How far the latest run has come: the share of its n + 1 passes that its engine has done, and
    // the milliseconds since it was started.
    double progress() const;
    std::int64_t runElapsedMs() const { return m_runClock.elapsed(); }
    // The kernel's id of the worker thread while it is in its run body, else 0.
    pid_t workerThreadId() const { return m_workerTid.load(); }

    // What the latest run came to, from its completion notice on; nothing while it is under way,
    // before the first run and after forgetEndedRun().
    const std::optional<WorkerRun> &endedRun() const { return m_endedRun; }
    // A reset of the display: the ended run no longer counts as done.
    void forgetEndedRun() { m_endedRun.reset(); }
    // The slot's completion flag: its latest run has ended and was not cancelled.
    bool isDone() const { return m_endedRun && m_endedRun->end != WorkerRun::End::Cancelled; }
    bool hasFailed() const { return m_endedRun && m_endedRun->failed(); }
    // The milliseconds of the latest run that completed uncancelled; 0 before the first, never
    // reset.
    double elapsedMs() const { return m_elapsedMs; }

    // Pins the workers of later starts to one logical CPU, or lets the scheduler place them. The
    // pin is set before the timed span; a CPU that the process may not use fails the run.
    void setCpu(std::optional<int> cpu) { m_cpu = cpu; }
    std::optional<int> cpu() const { return m_cpu; }

    // Takes effect at the next start.
    void setCompute(Compute compute) { m_compute = std::move(compute); }

signals:
    // The completion notice, on the UI thread.
    void terminated();

private:
    bool hasCurrentWorkerInRunBody() const { return m_inRunBody && m_workerRun == m_currentRun; }
    void runBody(std::uint64_t run, std::int32_t digitCount, std::optional<int> cpu,
                 const Compute &compute);
    // The effect is dropped once the run is cancelled.
    void post(std::uint64_t run, std::function<void()> effect);

    SlotDisplay *m_display;
    Compute m_compute;
    PiEngine m_engine;
    std::shared_ptr<QThread> m_thread;
    std::atomic<bool> m_inRunBody{false};
    std::atomic<ThreadPriority> m_priority{ThreadPriority::tpLower};
    std::atomic<pid_t> m_workerTid{0};
    std::binary_semaphore m_noticeHandled{0}; // the worker waits on it for its notice
    std::uint64_t m_currentRun = 0;           // UI thread only; cancelRun() advances it
    std::uint64_t m_workerRun = 0;            // UI thread only: the run of the latest worker
    std::int32_t m_digitCount = 0;            // UI thread only: the latest run's n
    QElapsedTimer m_runClock{};               // UI thread only: started with the latest run
    std::optional<WorkerRun> m_endedRun;      // UI thread only
    double m_elapsedMs = 0;                   // UI thread only
    bool m_noticePending = false;             // UI thread only: a started worker has not ended
    bool m_retired = false;                   // UI thread only
    std::optional<int> m_cpu;                 // UI thread only: the pin of later starts
    EffectQueue m_effects;                    // a worker's effects and notice, run on the UI thread
};
