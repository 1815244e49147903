#include "Crc32.h"
#include "SlotDisplay.h"
#include "WorkerSlot.h"

#include <QtTest>

#include <sys/resource.h>

namespace {

// Records what a slot shows, checking that it arrives on the UI thread.
class RecordingDisplay : public SlotDisplay
{
public:
    QStringList events;
    QString digits;
    QString label;
    bool offUiThread = false;

    void runBegins(int slot) override { record(QStringLiteral("begins %1").arg(slot)); }
    void showResult(int slot, const QString &d, const QString &l) override
    {
        digits = d;
        label = l;
        record(QStringLiteral("result %1").arg(slot));
    }
    void runEnds(int slot, double) override { record(QStringLiteral("ends %1").arg(slot)); }
    void completed(int slot, bool cancelled) override
    {
        record(QString::fromLatin1(cancelled ? "cancelled %1" : "completed %1").arg(slot));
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
    void startWhileRunningDoesNothingAndStartAfterCancelRuns();
    void priorityFollowsTheSlotLevel();
};

void TestWorkerSlot::completedRunShowsEverythingInOrder()
{
    RecordingDisplay display;
    WorkerSlot slot(2, display);
    slot.start(50);
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins 2", "result 2", "ends 2", "completed 2"}));
    QVERIFY(!display.offUiThread);
    QCOMPARE(display.digits,
             QStringLiteral("3.14159265358979323846264338327950288419716939937510"));
    QVERIFY(display.label.endsWith(QStringLiteral("Crc32 : ") +
                                   QString::number(Crc32OfText(display.digits))));
}

void TestWorkerSlot::cancelBeforeEffectsArriveDropsThemAll()
{
    RecordingDisplay display;
    WorkerSlot slot(1, display);
    slot.start(LongRun);
    slot.cancelRun();
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"ends 1", "cancelled 1"}));
}

void TestWorkerSlot::cancelAfterComputingStillDropsResult()
{
    RecordingDisplay display;
    WorkerSlot slot(3, display);
    slot.start(1000);
    // Wait without handling events: the worker leaves its run body, its effects stay queued.
    while (slot.isInRunBody())
        QThread::msleep(1);
    slot.cancelRun();
    slot.waitForEnd();
    QVERIFY(!display.events.contains(QStringLiteral("result 3")));
    QVERIFY(display.events.endsWith(QStringLiteral("cancelled 3")));
    QVERIFY(display.events.contains(QStringLiteral("ends 3")));
}

void TestWorkerSlot::failedRunStillSendsItsNotice()
{
    RecordingDisplay display;
    WorkerSlot slot(4, display);
    slot.start(0); // no engine computes zero decimals
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins 4", "completed 4"}));
}

void TestWorkerSlot::startWhileRunningDoesNothingAndStartAfterCancelRuns()
{
    RecordingDisplay display;
    WorkerSlot slot(1, display);
    slot.start(LongRun);
    QVERIFY(QTest::qWaitFor([&] { return display.events.contains("begins 1"); }));
    slot.start(LongRun);
    QCOMPARE(display.events, QStringList({"begins 1"}));

    slot.cancelRun();
    slot.start(21);
    slot.waitForEnd();
    QCOMPARE(display.events, QStringList({"begins 1", "ends 1", "cancelled 1", "begins 1",
                                          "result 1", "ends 1", "completed 1"}));
    QCOMPARE(display.digits, QStringLiteral("3.141592653589793238462"));
}

void TestWorkerSlot::priorityFollowsTheSlotLevel()
{
    RecordingDisplay display;
    WorkerSlot slot(1, display);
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
