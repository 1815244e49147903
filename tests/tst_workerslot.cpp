#include "Crc32.h"
#include "SlotDisplay.h"
#include "ThreadNice.h"
#include "WorkerSlot.h"

#include <QtTest>

#include <map>
#include <set>
#include <sys/resource.h>
#include <unistd.h>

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
    void eachStartRunsAtTheSlotLevel();
    void runningThreadTakesANewLevel();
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

// What a worker runs at, whoever runs the program and at whatever nice value it was started.
void TestWorkerSlot::eachStartRunsAtTheSlotLevel()
{
    const int normal = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    RecordingDisplay display;
    WorkerSlot slot(1, display);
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
    WorkerSlot slot(1, display);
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

QTEST_GUILESS_MAIN(TestWorkerSlot)
#include "tst_workerslot.moc"
