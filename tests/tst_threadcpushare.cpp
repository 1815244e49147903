#include "engine/PiEngine.h"
#include "env/AllowedCpus.h"
#include "env/FastCores.h"
#include "runs/ThreadCpuShare.h"

#include <QtTest>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// A quarter of a second of the engine's work on one core of a 2 GHz server, enough for the
// scheduler to share a processor; under ThreadSanitizer the test's seven runs still take well
// under its time limit.
constexpr std::int32_t Digits = 16384;

// A worker's timed computation, as the worker slot runs it, on a thread pinned to cpu.
CpuShare ComputeOn(int cpu)
{
    CpuShare share;
    std::thread worker([&share, cpu] {
        if (!PinCallingThread(cpu))
            return;
        PiEngine engine;
        std::string digits;
        const ThreadCpuMeter meter;
        engine.ComputePi(Digits, digits);
        share = meter.finish();
    });
    worker.join();
    return share;
}

// A thread that keeps cpu busy for as long as it lives.
class BusyThread
{
public:
    explicit BusyThread(int cpu)
        : m_thread([this, cpu] {
              PinCallingThread(cpu);
              m_spinning = true;
              while (!m_stop.load(std::memory_order_relaxed)) {
              }
          })
    {
        while (!m_spinning)
            std::this_thread::yield();
    }
    ~BusyThread()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_spinning{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

class TestThreadCpuShare : public QObject
{
    Q_OBJECT

private slots:
    void disturbedRule_data();
    void disturbedRule();
    void busyProcessorDisturbsWorker();
};

void TestThreadCpuShare::disturbedRule_data()
{
    QTest::addColumn<double>("wallMs");
    QTest::addColumn<double>("cpuMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("62 %") << 1000.0 << 620.0
                          << "Messung gestört: Prozess 3 bekam nur 62 % der Rechenzeit.";
    // Rounded down, so that the text never claims the 95 % it fell short of.
    QTest::newRow("just below 95 %")
        << 1000.0 << 949.99 << "Messung gestört: Prozess 3 bekam nur 94 % der Rechenzeit.";
    QTest::newRow("95 %") << 1000.0 << 950.0 << QString();
    QTest::newRow("all of it") << 1000.0 << 1000.0 << QString();
    QTest::newRow("empty span") << 0.0 << 0.0 << QString();
    // A run of a few digits: too short to tell a disturbance from the cost of measuring.
    QTest::newRow("a few microseconds at 40 %") << 0.005 << 0.002 << QString();
    QTest::newRow("shortest span judged")
        << 10.0 << 6.0 << "Messung gestört: Prozess 3 bekam nur 60 % der Rechenzeit.";
}

void TestThreadCpuShare::disturbedRule()
{
    QFETCH(double, wallMs);
    QFETCH(double, cpuMs);
    QFETCH(QString, text);
    const CpuShare share{wallMs, cpuMs, 0};
    QCOMPARE(share.Disturbed(), !text.isEmpty());
    QCOMPARE(DisturbedWorkerText(3, share), text);
}

void TestThreadCpuShare::busyProcessorDisturbsWorker()
{
    // Another program may hold any processor for a while; a processor where the worker alone got
    // its whole share is one where the busy thread is the only disturbance.
    std::optional<int> quietCpu;
    CpuShare alone;
    for (int attempt = 0; attempt < 3 && !quietCpu; ++attempt) {
        for (int cpu : AllowedCpus(0)) {
            alone = ComputeOn(cpu);
            QVERIFY(alone.WallMs > 0);
            QVERIFY(alone.CpuMs <= alone.WallMs * 1.001);
            if (!alone.Disturbed()) {
                quietCpu = cpu;
                break;
            }
        }
    }
    if (!quietCpu)
        QSKIP(qPrintable(QStringLiteral("The machine is too busy to tell: the worker alone got "
                                        "only %1 % of its processor.")
                             .arg(alone.Share() * 100, 0, 'f', 0)));
    QCOMPARE(DisturbedWorkerText(1, alone), QString());

    const BusyThread busy(*quietCpu);
    const CpuShare shared = ComputeOn(*quietCpu);
    QVERIFY2(shared.Disturbed(), qPrintable(QStringLiteral("share %1").arg(shared.Share())));
    QVERIFY(shared.InvoluntarySwitches > 0);
    QVERIFY(DisturbedWorkerText(1, shared).startsWith(u"Messung gestört: Prozess 1 bekam nur "));
}

QTEST_GUILESS_MAIN(TestThreadCpuShare)
#include "tst_threadcpushare.moc"
