#include "app/StandingReader.h"

#include "runs/ResultsDatabase.h"

#include <limits>
#include <utility>

StandingReader::StandingReader(QString databaseFile, QObject *parent)
    : QObject(parent), m_databaseFile(std::move(databaseFile))
{
}

StandingReader::~StandingReader()
{
    if (m_thread.joinable())
        m_thread.join();
}

void StandingReader::start()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    if (m_thread.joinable())
        m_thread.join(); // it has handed its standings over and is ending
    m_reading = true;
    m_thread = std::thread([this, fileName = m_databaseFile] {
        std::vector<RoundStanding> standings;
        QString problem;
        {
            // A connection of this thread's own, closed before the standings are handed over.
            const ResultsDatabase database(fileName, ResultsDatabase::Access::ReadOnly);
            for (const StoredRound &round : database.newestRounds(
                     std::numeric_limits<int>::max(), problem, {}, ResultsDatabase::Content::Whole))
                standings.push_back(StandingOf(round));
        }
        // Dropped if this reader is gone by the time the event loop comes to it.
        m_effects.post([this, standings = std::move(standings), problem] {
            m_reading = false;
            emit read(standings, problem);
            if (std::exchange(m_readAgain, false))
                start();
        });
    });
}
