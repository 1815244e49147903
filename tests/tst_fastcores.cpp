/*
 * Compares the processors chosen for the workers with literal lists, and the pinning of threads
 * with the affinity that the system reports for them. The choice runs on sysfs trees from the test
 * data, so its results do not depend on the machine. The pinning runs on live threads:
 * PinnedThread holds one after its attempt, and the test reads the thread's affinity through its
 * id before the destructor lets it end.
 */
#include "env/AllowedCpus.h"
#include "env/FastCores.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QString CpuDir(const QString &tree)
{
    return TestDataPath(tree + QStringLiteral("/sys/devices/system/cpu"));
}

// A thread that pins itself when asked and then waits, so that another thread can look at its
// affinity while it lives.
class PinnedThread
{
public:
    // Returns only once m_tid is set. The thread stores m_pinned first, so pinned() and tid() both
    // have their final values as soon as the object exists.
    explicit PinnedThread(int cpu)
        : m_thread([this, cpu] {
              m_pinned = PinCallingThread(cpu);
              m_tid = gettid();
              while (!m_release)
                  std::this_thread::yield();
          })
    {
        while (m_tid == 0)
            std::this_thread::yield();
    }
    ~PinnedThread()
    {
        // Must come before the join, which would otherwise wait for a thread that yields forever.
        m_release = true;
        m_thread.join();
    }
    bool pinned() const { return m_pinned; }
    pid_t tid() const { return m_tid; }

private:
    std::atomic<bool> m_pinned{false};
    std::atomic<pid_t> m_tid{0};
    std::atomic<bool> m_release{false};
    // Declared last, as members are initialised in this order: the thread uses the three atomics
    // as soon as it starts.
    std::thread m_thread;
};

} // namespace

class TestFastCores : public QObject
{
    Q_OBJECT

private slots:
    void fastCoreCpus_data();
    void fastCoreCpus();
    void pinsRealThread();
    void refusedPinKeepsAffinity_data();
    void refusedPinKeepsAffinity();
};

void TestFastCores::fastCoreCpus_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("workers");
    QTest::addColumn<std::vector<int>>("allowed"); // empty: every processor
    QTest::addColumn<std::vector<int>>("expected");
    const std::vector<int> all;
    // Two performance cores of two threads each (cpu0-3) before eight efficiency cores: one
    // worker per performance core, on its first thread.
    QTest::newRow("Intel hybrid, 1 worker")
        << "conditions-intel-laptop" << 1 << all << std::vector{0};
    // Two workers get 0 and 2, not 0 and 1, which are two threads of one core.
    QTest::newRow("Intel hybrid, 2 workers")
        << "conditions-intel-laptop" << 2 << all << std::vector{0, 2};
    QTest::newRow("Intel hybrid, more workers than fast cores")
        << "conditions-intel-laptop" << 4 << all << std::vector<int>{};
    // A process limited to some processors (taskset, a cpuset, a container) is pinned within them.
    QTest::newRow("Intel hybrid, allowed the second threads and the efficiency cores")
        << "conditions-intel-laptop" << 2 << std::vector{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}
        << std::vector{1, 3};
    // cpu2 and cpu3 are a single performance core, one too few for two workers. The result is then
    // empty, not a list for the one worker that would fit.
    QTest::newRow("Intel hybrid, allowed one performance core of two workers")
        << "conditions-intel-laptop" << 2 << std::vector{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
        << std::vector<int>{};
    QTest::newRow("Intel hybrid, allowed the efficiency cores only")
        << "conditions-intel-laptop" << 1 << std::vector{4, 5, 6, 7, 8, 9, 10, 11}
        << std::vector<int>{};
    // big.LITTLE told by cpu_capacity, the big cluster last.
    QTest::newRow("ARM big.LITTLE, 2 workers")
        << "conditions-arm-board" << 2 << all << std::vector{4, 5};
    QTest::newRow("ARM big.LITTLE, more workers than big cores")
        << "conditions-arm-board" << 4 << all << std::vector<int>{};
    QTest::newRow("uniform AMD") << "conditions-amd-desktop" << 2 << all << std::vector<int>{};
    QTest::newRow("uniform VM by capacity") << "conditions-vm" << 1 << all << std::vector<int>{};
    QTest::newRow("favoured cores of a uniform processor")
        << "conditions-favoured-cores" << 2 << all << std::vector<int>{};
    QTest::newRow("no speed stated") << "sysfs-4cores-smt" << 2 << all << std::vector<int>{};
    QTest::newRow("no topology") << "no-such-tree" << 1 << all << std::vector<int>{};
}

void TestFastCores::fastCoreCpus()
{
    QFETCH(QString, tree);
    QFETCH(int, workers);
    QFETCH(std::vector<int>, allowed);
    QFETCH(std::vector<int>, expected);
    QCOMPARE(FastCoreCpus(CpuDir(tree), workers, allowed), expected);
}

void TestFastCores::pinsRealThread()
{
    // The test process may itself be limited to some processors, so the loop pins to those it may
    // use, not to 0 up to a count.
    const std::vector<int> allowed = AllowedCpus(0);
    QVERIFY(!allowed.empty());
    for (int cpu : allowed) {
        const PinnedThread thread(cpu);
        QVERIFY(thread.pinned());
        QCOMPARE(AllowedCpus(thread.tid()), std::vector{cpu});
    }
    // Only the pinned thread itself is restricted.
    QCOMPARE(AllowedCpus(0), allowed);
}

void TestFastCores::refusedPinKeepsAffinity_data()
{
    QTest::addColumn<int>("cpu");
    QTest::newRow("negative") << -1;
    // The first number that no longer fits a cpu_set_t. The next row's number is the last that
    // fits, so there the refusal has to come from the missing processor.
    QTest::newRow("beyond the set") << CPU_SETSIZE;
    QTest::newRow("not present") << CPU_SETSIZE - 1;
}

void TestFastCores::refusedPinKeepsAffinity()
{
    QFETCH(int, cpu);
    const std::vector<int> allowed = AllowedCpus(0);
    if (std::find(allowed.begin(), allowed.end(), cpu) != allowed.end())
        QSKIP("this machine has the processor");
    const PinnedThread thread(cpu);
    QVERIFY(!thread.pinned());
    // A new thread inherits the affinity of its creator, so after a refused pin it still has the
    // whole list.
    QCOMPARE(AllowedCpus(thread.tid()), allowed);
}

QTEST_GUILESS_MAIN(TestFastCores)
#include "tst_fastcores.moc"
