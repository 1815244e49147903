/*
 * Drives a set of worker slots through the Qt event loop and turns each ended run into a judged
 * result. place() decides how many slots take part and where they are pinned, start() launches
 * them, and each slot's terminated signal leads to workerTerminated(), which fills in the result.
 * The end of the round is not counted but read from m_underWay, which startWorker() sets and
 * workerTerminated() clears. place() has to come before start(), since no slot takes part until
 * then.
 */
#include "runs/Round.h"

#include "env/CpuDirectory.h"
#include "env/FastCores.h"

#include <algorithm>

// m_conditions is built from the member m_machineRoot, as the parameter has been moved from by
// then. This relies on m_machineRoot being declared before m_conditions in the class.
Round::Round(const std::vector<SlotDisplay *> &displays, SpigotKernel kernel, QString machineRoot,
             QObject *parent)
    : QObject(parent), m_results(displays.size()), m_underWay(displays.size(), false),
      m_machineRoot(std::move(machineRoot)), m_conditions(m_machineRoot)
{
    for (std::size_t k = 0; k < displays.size(); ++k) {
        auto slot = std::make_unique<WorkerSlot>(displays[k], kernel);
        connect(slot.get(), &WorkerSlot::terminated, this, [this, k] { workerTerminated(k); });
        m_slots.push_back(std::move(slot));
    }
    m_sampler.setInterval(500);
    connect(&m_sampler, &QTimer::timeout, this, &Round::sampleConditions);
}

Round::~Round()
{
    retire();
}

void Round::place(int workers, const std::vector<int> &allowedCpus,
                  const std::vector<std::optional<int>> &cpus)
{
    // A count outside the slots is cut to fit: 10 workers on 8 slots become 8, and a negative
    // count becomes 0.
    m_workers = std::clamp(workers, 0, static_cast<int>(m_slots.size()));
    std::vector<std::optional<int>> pins = cpus;
    // Brings the pins to one per worker: for 3 workers, a single entry {4} becomes {4, none,
    // none}, and surplus entries are dropped.
    pins.resize(static_cast<std::size_t>(m_workers));
    // A single given pin turns the automatic choice off, and the workers without an entry then
    // stay unpinned.
    if (std::ranges::none_of(pins, &std::optional<int>::has_value)) {
        const std::vector<int> fast =
            FastCoreCpus(CpuDirectory(m_machineRoot), m_workers, allowedCpus);
        if (!fast.empty())
            pins.assign(fast.begin(), fast.end());
    }
    // Empty pins are written too, so that a slot does not keep the CPU of an earlier placement.
    for (std::size_t k = 0; k < pins.size(); ++k)
        m_slots[k]->setCpu(pins[k]);
}

void Round::waitForEndingWorkers()
{
    for (int k = 0; k < m_workers; ++k)
        m_slots[static_cast<std::size_t>(k)]->waitForEndingWorker();
}

void Round::startWorker(std::size_t index, std::int32_t digitCount)
{
    // A slot whose run goes on starts nothing; one whose cancelled worker is ending waits for it,
    // and that worker's notice comes in meanwhile.
    if (!m_slots.at(index)->start(digitCount))
        return;
    // These are set only after the slot has started. The notice of its previous worker may come in
    // during that call and would otherwise clear the new run's flag and leave the old result in
    // place.
    m_digitCount = digitCount;
    m_results[index] = {};
    m_underWay[index] = true;
}

void Round::start(std::int32_t digitCount)
{
    // A slot's start may wait for its previous worker, handling events: a short run started
    // before it can end meanwhile.
    m_starting = true;
    for (int k = 0; k < m_workers; ++k)
        startWorker(static_cast<std::size_t>(k), digitCount);
    m_starting = false;
    // Runs that ended while m_starting was set could not end the round themselves, so it is ended
    // here if none is left. With no workers placed, no roundEnded is sent.
    if (m_workers > 0 && allEnded())
        endRound();
}

void Round::cancel()
{
    for (const auto &slot : m_slots)
        slot->cancelRun();
    m_sampler.stop();
}

void Round::retire()
{
    // All cancelled first, so that they wind down together.
    cancel();
    for (const auto &slot : m_slots)
        slot->retire();
}

void Round::forgetEnded()
{
    for (const auto &slot : m_slots)
        slot->forgetEndedRun();
    std::ranges::fill(m_results, WorkerResult{});
}

void Round::beginConditions()
{
    m_conditions.begin();
    m_sampler.start();
}

RunConditions Round::finishConditions()
{
    m_sampler.stop();
    return m_conditions.finish();
}

std::vector<WorkerResult> Round::results() const
{
    // Slots past m_workers are left out, as they may still hold results of an earlier, larger
    // placement.
    return {m_results.begin(), m_results.begin() + m_workers};
}

bool Round::allEnded() const
{
    return std::none_of(m_underWay.begin(), m_underWay.begin() + m_workers,
                        [](bool underWay) { return underWay; });
}

double Round::progress() const
{
    if (m_workers == 0)
        return 0;
    // Each placed slot weighs the same: shares of 1 and 0.5 give 0.75.
    double sum = 0;
    for (int k = 0; k < m_workers; ++k)
        sum += m_slots[static_cast<std::size_t>(k)]->progress();
    return sum / m_workers;
}

std::vector<pid_t> Round::workerThreadIds() const
{
    // Takes in the slots that are not placed as well, so that position k in the list is slot k,
    // the same index that workerRanOn() is given.
    std::vector<pid_t> tids;
    for (const auto &slot : m_slots)
        tids.push_back(slot->workerThreadId());
    return tids;
}

void Round::workerTerminated(std::size_t index)
{
    // Cleared first, because allEnded() below must already count this worker as ended.
    m_underWay[index] = false;
    const WorkerRun &run = *m_slots[index]->endedRun();
    WorkerResult &result = m_results[index];
    result = {};
    result.worker = static_cast<int>(index) + 1;
    result.cpu = m_slots[index]->cpu();
    switch (run.end) {
    case WorkerRun::End::Completed:
        result.outcome = WorkerResult::Outcome::Finished;
        result.elapsedMs = run.elapsedMs;
        result.crc = run.crc;
        result.cpuShare = run.cpuShare;
        if (run.cpu >= 0) {
            // A pinned CPU stands; the one the run reported only fills the gap for an unpinned
            // worker.
            result.cpu = result.cpu.value_or(run.cpu);
            m_conditions.workerRanOn(index, run.cpu);
        }
        // With a known CRC-32 the result can be judged alone and at once. Otherwise it stays
        // unjudged until the whole round is over.
        if (KnownCrc32(m_digitCount)) {
            result.verdict = CheckAgainstKnown(m_digitCount, run.crc);
            result.judged = true;
        }
        break;
    case WorkerRun::End::Failed:
        result.outcome = WorkerResult::Outcome::Failed;
        result.failure = run.failure;
        break;
    // The fresh result already says Interrupted, so there is nothing to add.
    case WorkerRun::End::Cancelled:
        break;
    }
    // A slot beyond the current placement may still be ending a run from a larger one, and its end
    // must not close this round. While start() is at work, the round is left for it to end.
    const bool roundOver = !m_starting && static_cast<int>(index) < m_workers && allEnded();
    // Comes before workerEnded, so that whoever handles the last worker's signal already finds the
    // verdicts.
    if (roundOver && !KnownCrc32(m_digitCount))
        judgeAgreement();
    emit workerEnded(index);
    if (roundOver)
        emit roundEnded();
}

void Round::endRound()
{
    if (!KnownCrc32(m_digitCount))
        judgeAgreement();
    emit roundEnded();
}

// Without a known result, the round's finished workers check one another.
void Round::judgeAgreement()
{
    // Indexed like the slots, with an empty entry for a worker that did not finish. If worker 2 of
    // 3 failed, only workers 1 and 3 receive a verdict.
    std::vector<std::optional<quint32>> crcs(static_cast<std::size_t>(m_workers));
    for (std::size_t k = 0; k < crcs.size(); ++k)
        if (m_results[k].isFinished())
            crcs[k] = m_results[k].crc;
    const std::vector<ResultVerdict> verdicts = CheckAgreement(crcs);
    for (std::size_t k = 0; k < crcs.size(); ++k)
        if (crcs[k]) {
            m_results[k].verdict = verdicts[k];
            m_results[k].judged = true;
        }
}

void Round::sampleConditions()
{
    m_conditions.sample(workerThreadIds());
}
