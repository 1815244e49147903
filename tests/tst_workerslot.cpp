#include "Crc32.h"
#include "SlotDisplay.h"
#include "WorkerSlot.h"

#include <QtTest>

#include <sys/resource.h>

namespace {

// Records what a slot shows and its completion notices, checking that they arrive on the UI
// thread.
class RecordingDisplay : public SlotDisplay
{
public:
    QStringList events;
    QString digits;
    QString label;
    bool offUiThread = false;

    void runBegins() override { record(QStringLiteral("begins")); }
    void showResult(const QString &d, const QString &l) override
    {
        digits = d;
        label = l;
        record(QStringLiteral("result"));
    }
    void runEnds(double) override { record(QStringLiteral("ends")); }
    void runFails(const QString &l) override
    {
        label = l;
        record(QStringLiteral("fails"));
    }

    // Records the notices of slot as "completed", "failed" or "cancelled".
    void listenTo(WorkerSlot &slot)
    {
        QObject::connect(&slot, &WorkerSlot::terminated, [this, &slot] {
            switch (slot.endedRun()) {
            case WorkerSlot::RunEnd::Completed:
                return record(QStringLiteral("completed"));
            case WorkerSlot::RunEnd::Failed:
                return record(QStringLiteral("failed"));
            case WorkerSlot::RunEnd::Cancelled:
                return record(QStringLiteral("cancelled"));
            }
        });
    }

private:
    void record(const QString &event)
    {
        offUiThread |= QThread::currentThread() != qApp->thread();
        events << event;
    }
};

int NiceOf(pid_t tid)
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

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
    void startWhileRunningDoesNothingAndStartAfterCancelRuns();
    void priorityFollowsTheSlotLevel();
};

void TestWorkerSlot::completedRunShowsEverythingInOrder()
{
    RecordingDisplay display;
    WorkerSlot slot(display);
    display.listenTo(slot);
    slot.start(50);
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins", "result", "ends", "completed"}));
    QVERIFY(!display.offUiThread);
    QCOMPARE(display.digits,
             QStringLiteral("3.14159265358979323846264338327950288419716939937510"));
    QVERIFY(display.label.endsWith(QStringLiteral("Crc32 : ") +
                                   QString::number(Crc32OfText(display.digits))));
}

void TestWorkerSlot::cancelBeforeEffectsArriveDropsThemAll()
{
    RecordingDisplay display;
    WorkerSlot slot(display);
    display.listenTo(slot);
    slot.start(LongRun);
    slot.cancelRun();
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"ends", "cancelled"}));
}

void TestWorkerSlot::cancelAfterComputingStillDropsResult()
{
    RecordingDisplay display;
    WorkerSlot slot(display);
    display.listenTo(slot);
    slot.start(1000);
    // Wait without handling events: the worker leaves its run body, its effects stay queued.
    while (slot.isInRunBody())
        QThread::msleep(1);
    slot.cancelRun();
    slot.waitForEnd();
    QVERIFY(!display.events.contains(QStringLiteral("result")));
    QVERIFY(display.events.endsWith(QStringLiteral("cancelled")));
    QVERIFY(display.events.contains(QStringLiteral("ends")));
}

void TestWorkerSlot::failedRunStillSendsItsNotice()
{
    RecordingDisplay display;
    WorkerSlot slot(display);
    display.listenTo(slot);
    slot.start(PiEngine::MaxDigits + 1);
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins", "fails", "failed"}));
    QCOMPARE(display.label, QStringLiteral("Fehler:\r\nzu viele Stellen"));
}

void TestWorkerSlot::failureCancelledMeanwhileEndsAsCancelled()
{
    RecordingDisplay display;
    WorkerSlot slot(display);
    display.listenTo(slot);
    slot.start(PiEngine::MaxDigits + 1);
    // Without handling events: the failure waits in the queue when STOP comes.
    while (slot.isInRunBody())
        QThread::msleep(1);
    slot.cancelRun();
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"ends", "cancelled"}));
}

void TestWorkerSlot::startWhileRunningDoesNothingAndStartAfterCancelRuns()
{
    RecordingDisplay display;
    WorkerSlot slot(display);
    display.listenTo(slot);
    slot.start(LongRun);
    QVERIFY(QTest::qWaitFor([&] { return display.events.contains("begins"); }));
    slot.start(LongRun);
    QCOMPARE(display.events, QStringList({"begins"}));

    slot.cancelRun();
    slot.start(21);
    slot.waitForEnd();
    QCOMPARE(display.events,
             QStringList({"begins", "ends", "cancelled", "begins", "result", "ends", "completed"}));
    QCOMPARE(display.digits, QStringLiteral("3.141592653589793238462"));
}

void TestWorkerSlot::priorityFollowsTheSlotLevel()
{
    RecordingDisplay display;
    WorkerSlot slot(display);
    display.listenTo(slot);
    QCOMPARE(slot.priority(), ThreadPriority::tpLower);
    slot.start(LongRun);
    QVERIFY(QTest::qWaitFor([&] { return slot.workerThreadId() != 0; }));
    QTRY_COMPARE(NiceOf(slot.workerThreadId()), NiceValueOf(ThreadPriority::tpLower));

    for (const auto level :
         {ThreadPriority::tpHigher, ThreadPriority::tpNormal, ThreadPriority::tpLowest}) {
        slot.setPriority(level);
        QCOMPARE(NiceOf(slot.workerThreadId()), NiceValueOf(level));
    }
    QVERIFY(NiceValueOf(ThreadPriority::tpLowest) > NiceValueOf(ThreadPriority::tpLower));
    QVERIFY(NiceValueOf(ThreadPriority::tpLower) > NiceValueOf(ThreadPriority::tpNormal));
    slot.cancelRun();
    slot.waitForEnd();
}

QTEST_GUILESS_MAIN(TestWorkerSlot)
#include "tst_workerslot.moc"
