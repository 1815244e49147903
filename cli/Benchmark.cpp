#include "cli/Benchmark.h"

#include "cli/RoundVerdicts.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>

Benchmark::Benchmark(BenchmarkPlan plan) : m_plan(std::move(plan))
{
    for (std::size_t k = 0; k < m_plan.workerCpus.size(); ++k) {
        auto worker = std::make_unique<CliWorker>(m_plan.kernel);
        worker->slot().setPriority(m_plan.priority);
        worker->slot().setCpu(m_plan.workerCpus[k]);
        QObject::connect(&worker->slot(), &WorkerSlot::terminated, [this, k] { workerEnded(k); });
        m_workers.push_back(std::move(worker));
    }
}

Benchmark::~Benchmark() = default;

void Benchmark::setCompute(const WorkerSlot::Compute &compute)
{
    for (const auto &worker : m_workers)
        worker->slot().setCompute(compute);
}

void Benchmark::run(const std::function<bool(const RoundResult &)> &onRound)
{
    m_onRound = onRound;
    m_clock.start();
    m_running = true;
    startRound();
    // A round starts from here rather than from the last completion notice, since a slot's start
    // waits for its worker to end and the worker ends only once its notice has been handled.
    while (m_running) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (m_roundOver) {
            m_roundOver = false;
            if (m_anotherRound && !m_stopped)
                startRound();
            else
                m_running = false;
        }
    }
    for (const auto &worker : m_workers)
        worker->slot().waitForEnd();
}

void Benchmark::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // A worker out of its run body has posted its result already; that result stands.
    for (const auto &worker : m_workers)
        if (worker->slot().isInRunBody())
            worker->slot().cancelRun();
}

double Benchmark::roundProgress() const
{
    if (m_workers.empty())
        return 0;
    double sum = 0;
    for (const auto &worker : m_workers)
        sum += worker->slot().progress();
    return sum / static_cast<double>(m_workers.size());
}

std::vector<pid_t> Benchmark::workerThreadIds() const
{
    std::vector<pid_t> tids;
    for (const auto &worker : m_workers)
        tids.push_back(worker->slot().workerThreadId());
    return tids;
}

void Benchmark::startRound()
{
    m_round = {m_round.round + 1, std::vector<WorkerResult>(m_workers.size())};
    m_workersEnded = 0;
    m_roundClock.start();
    for (const auto &worker : m_workers)
        worker->slot().start(m_plan.digitCount);
}

void Benchmark::workerEnded(std::size_t index)
{
    const CliWorker &worker = *m_workers[index];
    WorkerResult &result = m_round.workers[index];
    result.worker = static_cast<int>(index) + 1;
    result.cpu = m_plan.workerCpus[index];
    switch (*worker.slot().endedRun()) {
    case WorkerSlot::RunEnd::Completed:
        result.outcome = WorkerResult::Outcome::Finished;
        result.elapsedMs = worker.elapsedMs();
        result.crc = worker.crc().value_or(0);
        result.cpuShare = worker.slot().cpuShare();
        if (!result.cpu && worker.slot().endedOnCpu() >= 0)
            result.cpu = worker.slot().endedOnCpu();
        break;
    case WorkerSlot::RunEnd::Failed:
        result.outcome = WorkerResult::Outcome::Failed;
        result.failure = worker.slot().failure();
        break;
    case WorkerSlot::RunEnd::Cancelled:
        result.outcome = WorkerResult::Outcome::Interrupted;
        break;
    }
    if (++m_workersEnded < m_workers.size())
        return;

    JudgeRound(m_plan.digitCount, m_round);
    m_anotherRound = m_onRound(m_round) && wantsAnotherRound(m_round);
    m_roundOver = true;
}

bool Benchmark::wantsAnotherRound(const RoundResult &round) const
{
    if (m_stopped)
        return false;
    const bool faulty = std::any_of(round.workers.begin(), round.workers.end(), [](const auto &r) {
        return r.isWrong() || r.outcome == WorkerResult::Outcome::Failed;
    });
    if (faulty && !m_plan.keepGoing)
        return false;
    if (!m_plan.rounds && !m_plan.duration)
        return false;
    if (m_plan.rounds && round.round >= *m_plan.rounds)
        return false;
    if (m_plan.duration && std::chrono::milliseconds(m_clock.elapsed()) >= *m_plan.duration)
        return false;
    return true;
}
