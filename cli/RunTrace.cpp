/*
 * Writes a CSV trace of a run, one row about every half second, with each worker's CPU, clock, CPU
 * share and progress and the machine's temperature, throttling and power. open() writes the
 * header, start() takes the first row and starts the timer, and finish() takes the last. Shares
 * are differences between neighbouring rows, so the readings of the previous row are kept in
 * m_previous and m_previousWallNs.
 */
#include "cli/RunTrace.h"

#include "cli/ErrorLine.h"
#include "env/CpuDirectory.h"
#include "env/PowerSupply.h"
#include "env/ProcessorHeat.h"
#include "env/SysfsFile.h"
#include "env/ThreadSchedule.h"
#include "runs/ConditionsJson.h"
#include "runs/Round.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The threads' files are the process's own wherever the machine's are read from.
const QString OwnProcessRoot = QStringLiteral("/");

// Reads errno, so it has to be called before another library call can change it.
QString CReason()
{
    return AsProblem(QString::fromLocal8Bit(std::strerror(errno)));
}

// A fixed number of decimals, never an exponent, with a point in every locale.
QString Decimal(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString FieldOf(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

// Rounds to the nearest MHz, so 2799600 kHz gives 2800; an unreadable clock gives none and leaves
// its cell empty.
std::optional<qint64> ClockMhz(const QString &machineRoot, int cpu)
{
    const std::optional<qint64> khz =
        ReadSysfsNumber(QDir(CpuDirectory(machineRoot))
                            .filePath(QStringLiteral("cpu%1/cpufreq/scaling_cur_freq").arg(cpu)));
    if (!khz)
        return std::nullopt;
    return (*khz + 500) / 1000;
}

} // namespace

// One entry per worker in slot order, which is what ties a worker to its columns in the trace.
std::vector<TracedWorker> TracedWorkersOf(const Round &round)
{
    std::vector<TracedWorker> workers;
    for (int k = 0; k < round.workers(); ++k) {
        const WorkerSlot &slot = round.slot(static_cast<std::size_t>(k));
        workers.push_back({slot.workerThreadId(), slot.progress()});
    }
    return workers;
}

RunTrace::RunTrace(int workerCount, QString machineRoot)
    : m_workerCount(workerCount), m_machineRoot(std::move(machineRoot)),
      m_previous(static_cast<std::size_t>(workerCount))
{
    m_timer.setInterval(500);
    m_timer.setTimerType(Qt::PreciseTimer);
    // The lambda holds this, so the object must stay where it is while the timer runs.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { takeRow(); });
}

QString RunTrace::open(const QString &fileName)
{
    // Mode "w" empties a file that already exists. An empty string returned from here means
    // success.
    m_file.reset(std::fopen(QFile::encodeName(fileName).constData(), "w"));
    if (!m_file)
        return CReason();
    QStringList header{QStringLiteral("seconds")};
    for (int k = 1; k <= m_workerCount; ++k)
        for (const char *field : {"cpu", "mhz", "cpu_share", "progress"})
            header << QStringLiteral("worker%1_%2").arg(k).arg(QLatin1StringView(field));
    header << QStringLiteral("temperature_c") << QStringLiteral("throttle_events")
           << QStringLiteral("power");
    if (!write(header.join(u',').toLatin1() + '\n')) {
        // Taken before the reset, since closing the file may change errno.
        const QString problem = CReason();
        m_file.reset();
        return problem;
    }
    return {};
}

void RunTrace::start(Workers workers, WriteFailed writeFailed)
{
    m_workers = std::move(workers);
    m_writeFailed = std::move(writeFailed);
    // The throttle count and the clock are set before the first row, which reports both relative
    // to this moment.
    m_throttleAtStart = ReadThrottleCount(m_machineRoot);
    m_clock.start();
    takeRow();
    m_timer.start();
}

// The last row covers the time since the latest tick, which would otherwise be lost.
void RunTrace::finish()
{
    m_timer.stop();
    takeRow();
}

void RunTrace::takeRow()
{
    if (!m_file || m_failed)
        return;
    const qint64 wallNs = m_clock.nsecsElapsed();
    QStringList fields{Decimal(static_cast<double>(wallNs) / 1e9, 3)};
    std::vector<TracedWorker> workers = m_workers ? m_workers() : std::vector<TracedWorker>();
    // Pads with idle workers or cuts the list to the number in the header, so each row has the
    // same columns: with 2 workers 1 + 2 * 4 + 3 = 12.
    workers.resize(static_cast<std::size_t>(m_workerCount));
    for (std::size_t k = 0; k < workers.size(); ++k)
        fields << workerFields(k, workers[k], wallNs);
    // Set only after the workers' cells, which need the time of the row before.
    m_previousWallNs = wallNs;

    const std::optional<double> celsius = ReadProcessorTemperature(m_machineRoot);
    fields << (celsius ? Decimal(*celsius, 1) : QString());
    std::optional<qint64> throttled;
    // Events since start(), not the machine's total. Without both counts the cell stays empty, and
    // a count that went down shows as 0.
    if (const std::optional<qint64> now = ReadThrottleCount(m_machineRoot);
        now && m_throttleAtStart)
        throttled = std::max<qint64>(0, *now - *m_throttleAtStart);
    fields << FieldOf(throttled) << PowerName(ReadPowerSource(m_machineRoot));

    if (write(fields.join(u',').toLatin1() + '\n'))
        return;
    // From here on takeRow returns at its first test, so finish() adds nothing and the callback is
    // called only once.
    m_failed = true;
    m_timer.stop();
    if (m_writeFailed)
        m_writeFailed(CReason());
}

// Gives the worker's four cells and replaces its reading in m_previous, so it must be called once
// per worker and row.
QStringList RunTrace::workerFields(std::size_t index, const TracedWorker &worker, qint64 wallNs)
{
    ThreadReading &previous = m_previous[index];
    // Thread id 0 stands for no thread, and nothing is read for it.
    const ThreadReading now{worker.threadId, worker.threadId != 0
                                                 ? ReadThreadCpuNs(OwnProcessRoot, worker.threadId)
                                                 : std::nullopt};
    // Stored even when the reading is empty, so a gap is not bridged: the next row that sees the
    // thread has no share yet.
    const ThreadReading before = std::exchange(previous, now);
    // Between runs, or the thread just ended: nothing of it to tell.
    const std::optional<int> cpu =
        now.cpuNs ? ReadThreadProcessor(OwnProcessRoot, worker.threadId) : std::nullopt;
    // Four empty cells keep the columns that follow in place.
    if (!now.cpuNs || !cpu)
        return {QString(), QString(), QString(), QString()};
    // Only a thread that the row before saw too has a span to judge its share over. The two reads
    // of a span are not simultaneous, so a share a hair above 1 is one.
    QString share;
    // The ids must match because a new thread's CPU time starts afresh. 450 ms of CPU time over a
    // 500 ms span gives 0.900.
    if (before.threadId == now.threadId && before.cpuNs && wallNs > m_previousWallNs)
        share = Decimal(std::clamp(static_cast<double>(*now.cpuNs - *before.cpuNs) /
                                       static_cast<double>(wallNs - m_previousWallNs),
                                   0.0, 1.0),
                        3);
    return {QString::number(*cpu), FieldOf(ClockMhz(m_machineRoot, *cpu)), share,
            Decimal(worker.progress, 3)};
}

// True only if the whole line was taken and flushed. fwrite may merely fill a buffer, so a full
// disk can show first at the flush.
bool RunTrace::write(const QByteArray &line)
{
    // Flushed row by row: a killed run keeps what was taken.
    return std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), m_file.get()) ==
               static_cast<std::size_t>(line.size()) &&
           std::fflush(m_file.get()) == 0;
}
