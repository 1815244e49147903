/*
 * Runs one worker thread that takes rounds from a mutex-guarded queue, compares and stores each,
 * and hands the outcome to the effect queue, from which the signal is emitted. Recording only
 * appends and wakes the thread; the destructor sets the closing flag, wakes it and joins.
 */
#include "runs/HistoryRecorder.h"

#include <memory>

namespace {

HistoryRecorder::Outcome CompareAndStore(std::unique_ptr<ResultsDatabase> &database,
                                         const QString &fileName, const StoredRound &round,
                                         int number)
{
    HistoryRecorder::Outcome outcome;
    outcome.round = number;
    if (!database) {
        database = std::make_unique<ResultsDatabase>(fileName);
        outcome.notice = database->notice();
    }
    if (!database->isOpen()) {
        outcome.problem = database->problem();
        database.reset(); // the next round tries again: the user may have made room meanwhile
        return outcome;
    }
    QString problem;
    // Read before the store below, or the round would be among those it is compared with.
    const std::vector<StoredRound> earlier =
        database->comparableRoundsLike(round, EarlierRoundsRead, problem);
    if (problem.isEmpty())
        outcome.comparison = CompareRound(round, earlier);
    const QString notStored = database->store(round);
    // A failed read does not keep the round from being stored, and a failed store is told in
    // preference to it.
    outcome.problem = notStored.isEmpty() ? problem : notStored;
    return outcome;
}

} // namespace

HistoryRecorder::HistoryRecorder(QString fileName, QObject *parent)
    : QObject(parent), m_fileName(std::move(fileName)), m_thread([this] { work(); })
{
}

HistoryRecorder::~HistoryRecorder()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void HistoryRecorder::record(StoredRound round, int number)
{
    {
        const std::lock_guard lock(m_mutex);
        m_rounds.emplace_back(std::move(round), number);
    }
    m_wake.notify_one();
}

void HistoryRecorder::work()
{
    std::unique_ptr<ResultsDatabase> database; // this thread's alone, as Qt's connections are
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_closing || !m_rounds.empty(); });
        // Empty here means closing, as the wait ends for nothing else; rounds still queued are
        // worked off first.
        if (m_rounds.empty())
            return;
        const auto [round, number] = std::move(m_rounds.front());
        m_rounds.pop_front();
        // Unlocked before the database work, so that record() does not wait for the disk.
        lock.unlock();
        Outcome outcome = CompareAndStore(database, m_fileName, round, number);
        // Dropped when this recorder is gone by the time the UI thread comes to it.
        m_effects.post([this, outcome = std::move(outcome)] { emit recorded(outcome); });
    }
}
