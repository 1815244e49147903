#include "runs/HistoryRecorder.h"

#include <QCoreApplication>

HistoryRecorder::HistoryRecorder(QString fileName, QObject *parent)
    : QObject(parent), m_fileName(std::move(fileName))
{
    m_thread.setObjectName(QStringLiteral("results database"));
    m_onThread.moveToThread(&m_thread);
    m_thread.start();
}

HistoryRecorder::~HistoryRecorder()
{
    // Queued after every round given: they are stored before the thread ends. The database is
    // closed on the thread that used it, and the helper object handed back to be deleted here.
    QThread *const owner = thread();
    QMetaObject::invokeMethod(&m_onThread, [this, owner] {
        m_database.reset();
        m_onThread.moveToThread(owner);
        m_thread.quit();
    });
    m_thread.wait();
}

void HistoryRecorder::record(StoredRound round, int number)
{
    QMetaObject::invokeMethod(&m_onThread, [this, round = std::move(round), number] {
        Outcome outcome = compareAndStore(round, number);
        // Dropped when this recorder is gone meanwhile.
        QMetaObject::invokeMethod(this,
                                  [this, outcome = std::move(outcome)] { emit recorded(outcome); });
    });
}

HistoryRecorder::Outcome HistoryRecorder::compareAndStore(const StoredRound &round, int number)
{
    Outcome outcome;
    outcome.round = number;
    if (!m_database) {
        m_database = std::make_unique<ResultsDatabase>(m_fileName);
        outcome.notice = m_database->notice();
    }
    if (!m_database->isOpen()) {
        outcome.problem = m_database->problem();
        m_database.reset(); // the next round tries again: the user may have made room meanwhile
        return outcome;
    }
    QString problem;
    const std::vector<StoredRound> earlier =
        m_database->comparableRoundsLike(round, EarlierRoundsRead, problem);
    if (problem.isEmpty())
        outcome.comparison = CompareRound(round, earlier);
    const QString notStored = m_database->store(round);
    outcome.problem = notStored.isEmpty() ? problem : notStored;
    return outcome;
}
