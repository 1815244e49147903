#pragma once

#include "runs/EffectQueue.h"
#include "runs/ResultsDatabase.h"
#include "runs/RoundComparison.h"
#include "runs/StoredRound.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Keeps the window's finished rounds in the results database and compares each with this
// machine's earlier comparable ones. The work is done on a thread of its own: another program may
// hold the database for seconds, and a full or slow disk takes its time, none of it the window's.
class HistoryRecorder : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        int round = 0; // as given to record()
        // Against the rounds stored before it; none where they could not be read.
        std::optional<RoundComparison> comparison;
        QString problem; // why it was not stored or compared; empty when it was
        QString notice;  // what the user must know although it was stored (a damaged file)
    };

    explicit HistoryRecorder(QString fileName = ResultsDatabase::userFileName(),
                             QObject *parent = nullptr);
    // Waits until the rounds given so far are stored.
    ~HistoryRecorder() override;
    HistoryRecorder(const HistoryRecorder &) = delete;
    HistoryRecorder &operator=(const HistoryRecorder &) = delete;

    // Compares round with the earlier ones, then stores it; recorded() tells the outcome, under
    // the number the caller gave the round.
    void record(StoredRound round, int number);

signals:
    void recorded(const HistoryRecorder::Outcome &outcome);

private:
    // The thread's loop: the rounds in the order given, until closing finds none left.
    void work();

    const QString m_fileName;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<StoredRound, int>> m_rounds; // under m_mutex
    bool m_closing = false;                           // under m_mutex
    EffectQueue m_effects;                            // the outcomes, to the UI thread
    std::thread m_thread;                             // last: it starts once the rest is made
};
