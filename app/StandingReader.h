#pragma once

#include "runs/EffectQueue.h"
#include "runs/RoundStanding.h"

#include <QObject>
#include <QString>

#include <thread>
#include <vector>

// Reads the standings of every round of a results database on a thread of its own: the results of
// thousands of rounds take longer to read than the history's list may keep the user waiting.
class StandingReader : public QObject
{
    Q_OBJECT

public:
    explicit StandingReader(QString databaseFile, QObject *parent = nullptr);
    // Waits for a read under way; its standings are not handed over.
    ~StandingReader() override;
    StandingReader(const StandingReader &) = delete;
    StandingReader &operator=(const StandingReader &) = delete;

    // A call while a read is under way reads again once it has ended: rounds were stored or
    // deleted meanwhile.
    void start();

signals:
    // On the reader's own thread (the one that made it); problem says why the rounds could not
    // be read, empty when they were.
    void read(const std::vector<RoundStanding> &standings, const QString &problem);

private:
    QString m_databaseFile;
    EffectQueue m_effects; // the standings read, to the owner's thread
    std::thread m_thread;
    // The owner's thread alone.
    bool m_reading = false;
    bool m_readAgain = false;
};
