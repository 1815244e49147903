#include "cli/Benchmark.h"

#include <QCoreApplication>

Benchmark::Benchmark(const BenchmarkPlan &plan)
    : m_plan(plan), m_round(std::vector<SlotDisplay *>(plan.workerCpus.size(), nullptr),
                            plan.kernel, plan.machineRoot),
      m_sequence(plan.limits)
{
    for (std::size_t k = 0; k < m_round.slotCount(); ++k)
        m_round.slot(k).setPriority(m_plan.priority);
    m_round.place(static_cast<int>(m_round.slotCount()), m_plan.allowedCpus, m_plan.workerCpus);
    QObject::connect(&m_round, &Round::roundEnded, [this] { roundEnded(); });
}

void Benchmark::setCompute(const WorkerSlot::Compute &compute)
{
    for (std::size_t k = 0; k < m_round.slotCount(); ++k)
        m_round.slot(k).setCompute(compute);
}

RunConditions Benchmark::run(const std::function<bool(const RoundResult &)> &onRound)
{
    m_onRound = onRound;
    m_clock.start();
    m_running = true;
    m_round.beginConditions();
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
    for (std::size_t k = 0; k < m_round.slotCount(); ++k)
        m_round.slot(k).waitForEnd();
    return m_round.finishConditions();
}

void Benchmark::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_sequence.interrupt();
    // A worker out of its run body has posted its result already; that result stands.
    for (std::size_t k = 0; k < m_round.slotCount(); ++k)
        if (m_round.slot(k).isInRunBody())
            m_round.slot(k).cancelRun();
}

void Benchmark::startRound()
{
    m_roundClock.start();
    m_round.start(m_plan.digitCount);
}

void Benchmark::roundEnded()
{
    const RoundResult round{m_sequence.number(), m_round.results()};
    m_sequence.take(round, std::chrono::milliseconds(m_clock.elapsed()));
    m_anotherRound = m_onRound(round) && !m_sequence.end();
    m_roundOver = true;
}
