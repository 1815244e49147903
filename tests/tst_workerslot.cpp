#include "runs/Crc32.h"
#include "runs/SlotDisplay.h"
#include "runs/WorkerSlot.h"
#include "tests/ThreadNice.h"

#include <QtTest>

#include <map>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Records what a slot shows and its completion notices, checking that they arrive on the UI
// thread.
class RecordingDisplay : public SlotDisplay
{
public:
    QStringList events;
    QString digits;
    std::optional<WorkerRun> shown;
    bool offUiThread = false;

    void runBegins() override { record(QStringLiteral("begins")); }
    void runEnds(const WorkerRun &run, const QString &d) override
    {
        digits = d;
        shown = run;
        record(QStringLiteral("ends"));
    }

    // Records the notices of slot as "completed", "failed" or "cancelled".
    void listenTo(WorkerSlot &slot)
    {
        QObject::connect(&slot, &WorkerSlot::terminated, [this, &slot] {
            switch (slot.endedRun().value().end) {
            case WorkerRun::End::Completed:
                return record(QStringLiteral("completed"));
            case WorkerRun::End::Failed:
                return record(QStringLiteral("failed"));
            case WorkerRun::End::Cancelled:
                return record(QStringLiteral("cancelled"));
            }
        });
    }

private:
    void record(const QString &event)
    {
        offUiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        events << event;
    }
};

constexpr int LongRun = 1'000'000; // far longer than any test waits

} // namespace

class TestWorkerSlot : public QObject
{
    Q_OBJECT

private slots:
    void completedRunShowsEverythingInOrder();
    void cancelBeforeEffectsArriveDropsThemAll();
    void cancelAfterComputingStillDropsResult();
    void failedRunStillSendsItsNotice();
    void failureCancelledMeanwhileEndsAsCancelled();
    void slotKeepsItsLatestRunForTheSummary();
    void startWhileRunningDoesNothingAndStartAfterCancelRuns();
    void eachStartRunsAtTheSlotLevel();
    void runningThreadTakesANewLevel();
    void levelSetAsTheWorkerStarts();
};

void TestWorkerSlot::completedRunShowsEverythingInOrder()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    display.listenTo(slot);
    slot.start(50);
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins", "ends", "completed"}));
    QVERIFY(!display.offUiThread);
    QCOMPARE(display.digits,
             QStringLiteral("3.14159265358979323846264338327950288419716939937510"));
    // One value for the display and the notice: the CRC-32 of the shown digits, the timed span
    // with the processor share over it, and where the computation ended.
    const WorkerRun run = slot.endedRun().value();
    QVERIFY(run.completed());
    QCOMPARE(run.crc, Crc32OfText(display.digits));
    QCOMPARE(display.shown->crc, run.crc);
    QCOMPARE(run.elapsedMs, slot.elapsedMs());
    QVERIFY(run.cpuShare.WallMs >= 0 && run.cpuShare.WallMs <= run.elapsedMs + 1);
    QVERIFY(run.cpu >= 0);
}

void TestWorkerSlot::cancelBeforeEffectsArriveDropsThemAll()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    display.listenTo(slot);
    slot.start(LongRun);
    slot.cancelRun();
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"cancelled"}));
}

void TestWorkerSlot::cancelAfterComputingStillDropsResult()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    display.listenTo(slot);
    slot.start(1000);
    // Wait without handling events: the worker leaves its run body, its effects stay queued.
    while (slot.isInRunBody())
        QThread::msleep(1);
    slot.cancelRun();
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"cancelled"}));
}

void TestWorkerSlot::failedRunStillSendsItsNotice()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    display.listenTo(slot);
    slot.start(PiEngine::MaxDigits + 1);
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins", "ends", "failed"}));
    QVERIFY(display.shown->failed());
    QCOMPARE(display.shown->failure, RunFailure::TooManyDigits);
    QCOMPARE(slot.endedRun()->failure, RunFailure::TooManyDigits);
}

void TestWorkerSlot::failureCancelledMeanwhileEndsAsCancelled()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    display.listenTo(slot);
    slot.start(PiEngine::MaxDigits + 1);
    // Without handling events: the failure waits in the queue when STOP comes.
    while (slot.isInRunBody())
        QThread::msleep(1);
    slot.cancelRun();
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"cancelled"}));
}

// Done, failed and the time of the latest completed run, as the window's summary reads them.
void TestWorkerSlot::slotKeepsItsLatestRunForTheSummary()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    QVERIFY(!slot.endedRun() && !slot.isDone());
    QCOMPARE(slot.elapsedMs(), 0.0);
    const auto runWith = [&](WorkerSlot::Compute compute) {
        slot.setCompute(std::move(compute));
        slot.start(30);
        QVERIFY(!slot.endedRun());
        slot.waitForEnd();
    };
    runWith([](PiEngine &engine, std::int32_t n, std::string &digits) {
        QThread::msleep(30);
        engine.ComputePi(n, digits);
    });
    QVERIFY(slot.endedRun()->completed());
    QVERIFY(slot.isDone() && !slot.hasFailed());
    const double completedMs = slot.elapsedMs();
    QVERIFY(completedMs >= 30);

    // A failure keeps the time of the completed run.
    runWith([](PiEngine &, std::int32_t, std::string &) { throw std::bad_alloc(); });
    QVERIFY(slot.isDone() && slot.hasFailed());
    QCOMPARE(slot.elapsedMs(), completedMs);

    // The window's reset: no longer done, the time kept.
    slot.forgetEndedRun();
    QVERIFY(!slot.isDone() && !slot.hasFailed());
    QCOMPARE(slot.elapsedMs(), completedMs);
}

void TestWorkerSlot::startWhileRunningDoesNothingAndStartAfterCancelRuns()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    display.listenTo(slot);
    slot.start(LongRun);
    QVERIFY(QTest::qWaitFor([&] { return display.events.contains("begins"); }));
    slot.start(LongRun);
    QCOMPARE(display.events, QStringList({"begins"}));

    slot.cancelRun();
    slot.start(21);
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins", "cancelled", "begins", "ends", "completed"}));
    QCOMPARE(display.digits, QStringLiteral("3.141592653589793238462"));
}

// What a worker runs at, whoever runs the program and at whatever nice value it was started.
void TestWorkerSlot::eachStartRunsAtTheSlotLevel()
{
    const int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    RecordingDisplay display;
    WorkerSlot slot(&display);
    display.listenTo(slot);
    QCOMPARE(slot.priority(), ThreadPriority::tpLower);
    std::map<ThreadPriority, int> nice;
    for (const auto level : {ThreadPriority::tpLowest, ThreadPriority::tpLower,
                             ThreadPriority::tpNormal, ThreadPriority::tpHigher}) {
        slot.setPriority(level);
        slot.start(LongRun);
        QVERIFY(QTest::qWaitFor([&] { return slot.workerThreadId() != 0; }));
        QTRY_COMPARE(NiceOfThread(slot.workerThreadId()), GrantedNice(level));
        nice[level] = NiceOfThread(slot.workerThreadId());
        slot.cancelRun();
        slot.waitForEnd();
    }

    QCOMPARE(nice[ThreadPriority::tpNormal], normal);
    // HOCH runs above normal where this process may raise a thread that far, else at normal.
    QVERIFY(nice[ThreadPriority::tpHigher] <= normal);
    const bool raised = nice[ThreadPriority::tpHigher] < normal;
    QCOMPARE(raised, normal > -20 && MayRaiseThreadTo(NiceValueOf(ThreadPriority::tpHigher)));
    // What a report states as the level in force is the one the worker got.
    QCOMPARE(PriorityInForce(ThreadPriority::tpHigher),
             raised ? ThreadPriority::tpHigher : ThreadPriority::tpNormal);
    QCOMPARE(PriorityInForce(ThreadPriority::tpLowest), ThreadPriority::tpLowest);
    // Below normal the levels keep their order and stay apart as far as the room up to nice 19
    // allows.
    QVERIFY(nice[ThreadPriority::tpLowest] >= nice[ThreadPriority::tpLower]);
    QVERIFY(nice[ThreadPriority::tpLower] >= normal);
    const std::set<int> belowNormal = {nice[ThreadPriority::tpLowest],
                                       nice[ThreadPriority::tpLower], normal};
    QCOMPARE(belowNormal.size(), std::size_t(std::min(3, 20 - normal)));
}

void TestWorkerSlot::runningThreadTakesANewLevel()
{
    RecordingDisplay display;
    WorkerSlot slot(&display);
    slot.setPriority(ThreadPriority::tpHigher);
    slot.start(LongRun);
    QVERIFY(QTest::qWaitFor([&] { return slot.workerThreadId() != 0; }));
    const pid_t worker = slot.workerThreadId();
    QTRY_COMPARE(NiceOfThread(worker), GrantedNice(ThreadPriority::tpHigher));

    // Down is always permitted.
    for (const auto level :
         {ThreadPriority::tpNormal, ThreadPriority::tpLower, ThreadPriority::tpLowest}) {
        slot.setPriority(level);
        QCOMPARE(NiceOfThread(worker), NiceValueOf(level));
    }
    // Up as far as this process may raise a thread: to the level, else to normal, else nowhere.
    const int higher = NiceValueOf(ThreadPriority::tpHigher);
    const int normal = NiceValueOf(ThreadPriority::tpNormal);
    int expected = NiceValueOf(ThreadPriority::tpLowest);
    if (MayRaiseThreadTo(higher))
        expected = higher;
    else if (MayRaiseThreadTo(normal))
        expected = normal;
    slot.setPriority(ThreadPriority::tpHigher);
    QCOMPARE(NiceOfThread(worker), expected);
    slot.cancelRun();
    slot.waitForEnd();
}

// A level set while the worker is still starting reaches the worker, never the thread that sets
// it; the worker's id is told once the worker runs at its level.
void TestWorkerSlot::levelSetAsTheWorkerStarts()
{
    const int callerNice = NiceOfThread(gettid());
    WorkerSlot slot(nullptr);
    slot.start(LongRun);
    slot.setPriority(ThreadPriority::tpLowest);
    QCOMPARE(NiceOfThread(gettid()), callerNice);
    QVERIFY(QTest::qWaitFor([&] { return slot.workerThreadId() != 0; }));
    QCOMPARE(NiceOfThread(slot.workerThreadId()), GrantedNice(ThreadPriority::tpLowest));
    slot.cancelRun();
    slot.waitForEnd();
}

QTEST_GUILESS_MAIN(TestWorkerSlot)
#include "tst_workerslot.moc"
