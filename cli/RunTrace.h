#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Round;

// One worker as a trace row sees it: the kernel's id of its thread while it is in its run body, 0
// between runs, and the share of its run done.
struct TracedWorker
{
    pid_t threadId = 0;
    double progress = 0;
};

// The placed workers of round, slot 1 first.
std::vector<TracedWorker> TracedWorkersOf(const Round &round);

// nolvak-cli's --trace file: a CSV row twice a second with each worker's logical CPU, its clock,
// its share of the processor since the row before and its progress, then the processor's highest
// temperature, the throttle events since start() and the power source. A source the machine lacks
// leaves its field empty. The rows are taken on the event loop's thread, the workers do nothing for
// them, and each reaches the file as it is taken, so that a killed run leaves every row before.
class RunTrace
{
public:
    using Workers = std::function<std::vector<TracedWorker>()>;
    // Once, with the C library's reason, when a row could not be written; no row is taken after.
    using WriteFailed = std::function<void(const QString &problem)>;

    // The machine's files are read under machineRoot (tests give a fixture tree); the workers'
    // threads are always this process's own.
    RunTrace(int workerCount, QString machineRoot = QStringLiteral("/"));

    // Creates or empties the file and writes the header row; the problem where that fails, empty
    // where it did not.
    QString open(const QString &fileName);

    // A row now, then one every half second while the event loop runs, until finish(), which
    // takes a last one.
    void start(Workers workers, WriteFailed writeFailed);
    void finish();

    // One row, taken and written now.
    void takeRow();

private:
    // A worker's thread and its processor time as the row before read them.
    struct ThreadReading
    {
        pid_t threadId = 0;
        std::optional<qint64> cpuNs;
    };

    QStringList workerFields(std::size_t index, const TracedWorker &worker, qint64 wallNs);
    bool write(const QByteArray &line);

    int m_workerCount = 0;
    QString m_machineRoot;
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> m_file{nullptr, &std::fclose};
    Workers m_workers;
    WriteFailed m_writeFailed;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_previousWallNs = 0;
    std::vector<ThreadReading> m_previous;
    std::optional<qint64> m_throttleAtStart;
    bool m_failed = false;
};
