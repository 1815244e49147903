#pragma once

#include "env/RunConditionsRecorder.h"
#include "runs/WorkerResult.h"
#include "runs/WorkerSlot.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SlotDisplay;

// One run of every worker of a benchmark, and the runs after it on the same worker slots: places
// the workers, starts them, samples the machine's conditions meanwhile, and judges each result as
// its worker ends, against the known CRC-32 of its digit count or, once every started worker has
// ended, against the others'. The window and nolvak-cli only present what it reports.
class Round : public QObject
{
    Q_OBJECT

public:
    // One worker slot per display, a null display showing nothing. The kernel's files are read
    // under machineRoot (tests give a fixture tree).
    Round(const std::vector<SlotDisplay *> &displays, SpigotKernel kernel, QString machineRoot,
          QObject *parent = nullptr);
    // Stops every worker first, so that none outlives its slot.
    ~Round() override;

    std::size_t slotCount() const { return m_slots.size(); }
    WorkerSlot &slot(std::size_t index) const { return *m_slots.at(index); }

    // The workers of the next runs: the first `workers` slots, each pinned to its entry of cpus;
    // without cpus, on fast cores of their own among allowedCpus (the logical CPUs this process
    // may run on) where the processor's cores differ in speed, else wherever the scheduler puts
    // them.
    void place(int workers, const std::vector<int> &allowedCpus,
               const std::vector<std::optional<int>> &cpus = {});
    int workers() const { return m_workers; }

    // Handles UI events until the placed slots' cancelled or ending workers have ended.
    void waitForEndingWorkers();
    // Starts placed slot index on digitCount decimals; start() starts every placed slot.
    void startWorker(std::size_t index, std::int32_t digitCount);
    void start(std::int32_t digitCount);
    // Cancels every slot's run: they report it as interrupted and show nothing more. The
    // conditions are no longer sampled.
    void cancel();
    // Cancels every run, waits for the workers and starts none from now on: the owner is closing.
    void retire();
    // The ended runs no longer count as done and their results are gone (the window's reset).
    void forgetEnded();

    // The span whose conditions are recorded: from just before the workers add load, sampled
    // twice a second, to after the last has ended.
    void beginConditions();
    RunConditions finishConditions();

    // What the latest run of placed slot index came to; Interrupted while it is under way.
    const WorkerResult &result(std::size_t index) const { return m_results.at(index); }
    // The placed slots' results, slot 1 first.
    std::vector<WorkerResult> results() const;
    // Every placed slot's latest run has ended (cancelled ones too).
    bool allEnded() const;
    // The mean share done of the placed slots' runs.
    double progress() const;

signals:
    // The worker of placed slot index ended its run, however; its result and every verdict this
    // end allows are set.
    void workerEnded(std::size_t index);
    // Every worker that start() started has ended, each result judged; once per start().
    void roundEnded();

private:
    void workerTerminated(std::size_t index);
    void endRound();
    void judgeAgreement();
    void sampleConditions();
    std::vector<pid_t> workerThreadIds() const;

    std::vector<std::unique_ptr<WorkerSlot>> m_slots;
    std::vector<WorkerResult> m_results; // one per slot
    std::vector<bool> m_underWay;        // one per slot: started, not yet ended
    QString m_machineRoot;
    int m_workers = 0;
    std::int32_t m_digitCount = 0;
    // start() is starting the workers: a run that ends meanwhile does not end the round, since
    // the workers after it have not begun.
    bool m_starting = false;
    RunConditionsRecorder m_conditions;
    QTimer m_sampler;
};
