#include "runs/WorkerSlot.h"

#include "engine/KeptText.h"
#include "runs/Crc32.h"
#include "runs/HandOver.h"
#include "runs/SlotDisplay.h"
#include "runs/ThreadCpuShare.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <new>
#include <sched.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace {

void ComputeWithEngine(PiEngine &engine, std::int32_t digitCount, std::string &digits)
{
    engine.ComputePi(digitCount, digits);
}

void PinToCpu(pid_t tid, int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        throw std::system_error(EINVAL, std::generic_category(), "CPU affinity");
    CPU_SET(cpu, &set);
    if (sched_setaffinity(tid, sizeof set, &set) != 0)
        throw std::system_error(errno, std::generic_category(), "CPU affinity");
}

} // namespace

WorkerSlot::WorkerSlot(SlotDisplay *display, SpigotKernel kernel, QObject *parent)
    : QObject(parent), m_display(display), m_compute(ComputeWithEngine), m_engine(kernel)
{
}

WorkerSlot::~WorkerSlot()
{
    // The owner stops its workers before it goes (the window on closing): a worker still running
    // now would report into a slot that is gone.
    if (m_noticePending)
        qFatal("WorkerSlot destroyed while its worker runs");
    // Its notice handled, the worker is ending by itself.
    if (m_thread) {
        m_thread->wait();
        HandOverAcquire(&m_thread);
    }
}

bool WorkerSlot::start(std::int32_t digitCount)
{
    if (hasCurrentWorkerInRunBody())
        return false;
    waitForEnd();
    if (m_retired)
        return false;
    const std::uint64_t run = ++m_currentRun;
    m_workerRun = run;
    m_engine.StopFlag = false;
    m_engine.PassesDone = 0;
    m_digitCount = digitCount;
    m_runClock.start();
    m_endedRun.reset();
    m_noticePending = true;
    m_inRunBody = true;
    m_thread.reset(QThread::create([this, run, digitCount, cpu = m_cpu, compute = m_compute] {
        runBody(run, digitCount, cpu, compute);
    }));
    m_thread->start();
    return true;
}

void WorkerSlot::waitForEndingWorker()
{
    if (!hasCurrentWorkerInRunBody())
        waitForEnd();
}

void WorkerSlot::cancelRun()
{
    m_engine.StopFlag = true;
    ++m_currentRun;
}

void WorkerSlot::waitForEnd()
{
    // The worker ends only after its completion notice has been handled on this thread, so a plain
    // join would deadlock. User input waits meanwhile; should a start still replace m_thread while
    // we wait, we keep waiting for our own thread.
    const std::shared_ptr<QThread> thread = m_thread;
    if (!thread)
        return;
    while (!thread->wait(QDeadlineTimer(5)))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    HandOverAcquire(&m_thread);
    if (m_thread == thread)
        m_thread.reset();
}

void WorkerSlot::retire()
{
    m_retired = true;
    cancelRun();
    waitForEnd();
}

double WorkerSlot::progress() const
{
    if (m_digitCount <= 0)
        return 0;
    return static_cast<double>(m_engine.PassesDone.load(std::memory_order_relaxed)) /
           (static_cast<double>(m_digitCount) + 1);
}

void WorkerSlot::setPriority(ThreadPriority level)
{
    m_priority = level;
    // Before the worker has told its thread id, it takes the level itself; id 0 would name the
    // calling thread.
    if (const pid_t tid = m_workerTid; m_inRunBody && tid != 0)
        ApplyThreadPriority(tid, level);
}

void WorkerSlot::runBody(std::uint64_t run, std::int32_t digitCount, std::optional<int> cpu,
                         const Compute &compute)
{
    // The id is told once the thread runs at its level, so that whoever reads the thread's nice
    // value by it finds that level; a level set meanwhile is taken after.
    const pid_t tid = gettid();
    const ThreadPriority level = m_priority;
    ApplyThreadPriority(tid, level);
    m_workerTid = tid;
    if (const ThreadPriority now = m_priority; now != level)
        ApplyThreadPriority(tid, now);
    if (m_display)
        post(run, [this] { m_display->runBegins(); });
    QElapsedTimer clock;
    WorkerRun result;
    QString kept;
    try {
        if (cpu)
            PinToCpu(m_workerTid, *cpu);
        clock.start();
        const ThreadCpuMeter meter;
        std::string digits;
        compute(m_engine, digitCount, digits);
        const std::string_view keptDigits = KeptText(digits, digitCount);
        result.cpuShare = meter.finish();
        result.elapsedMs = static_cast<double>(clock.elapsed());
        result.cpu = sched_getcpu();
        result.end = WorkerRun::End::Completed;
        kept = QString::fromLatin1(keptDigits);
        result.crc = Crc32OfText(kept);
    } catch (const std::out_of_range &) {
        result.failure = RunFailure::TooManyDigits;
    } catch (const std::bad_alloc &) {
        result.failure = RunFailure::OutOfMemory;
    } catch (const std::system_error &) {
        result.failure = RunFailure::CpuUnavailable; // only pinning raises it
    } catch (...) {
        result.failure = RunFailure::EngineFault;
    }
    if (!result.completed())
        result.end = WorkerRun::End::Failed;
    // Handed over, not shared: no reference stays here for the UI thread's release to race.
    if (m_display)
        post(run, [this, result, kept = std::move(kept)] { m_display->runEnds(result, kept); });
    m_workerTid = 0;
    m_inRunBody = false;
    m_effects.post([this, run, result]() mutable {
        m_noticePending = false;
        if (run != m_currentRun)
            result.end = WorkerRun::End::Cancelled;
        else if (result.completed())
            m_elapsedMs = result.elapsedMs;
        m_endedRun = result;
        emit terminated();
        HandOverRelease(&m_noticeHandled);
        m_noticeHandled.release();
    });
    m_noticeHandled.acquire();
    HandOverAcquire(&m_noticeHandled);
    // The UI thread joins this thread next (waitForEnd).
    HandOverRelease(&m_thread);
}

void WorkerSlot::post(std::uint64_t run, std::function<void()> effect)
{
    m_effects.post([this, run, effect = std::move(effect)] {
        if (run == m_currentRun)
            effect();
    });
}
