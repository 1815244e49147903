/*
 * Runs PiEngine on real counts and checks its digits, its response to a stop, its pass counter and
 * its range check. Digits go from ComputePi through KeptText, which cuts the raw result for n, and
 * are then compared with reference text. StopFlag and PassesDone are shared between a running
 * engine and the thread watching it. ComputePi does not clear StopFlag on entry, so whoever sets
 * it must clear it before the next run.
 */
#include "engine/KeptText.h"
#include "engine/PiEngine.h"
#include "engine/RemainderArray.h"
#include "runs/SanitizerBuild.h"
#include "tests/PiReference.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace {

std::string Compute(PiEngine &engine, int n)
{
    std::string result;
    engine.ComputePi(n, result);
    return result;
}

} // namespace

class TestPiEngine : public QObject
{
    Q_OBJECT

private slots:
    void knownTexts_data();
    void knownTexts();
    void smallCountsAgainstPi();
    void offeredCountsAgainstPi_data();
    void offeredCountsAgainstPi();
    void resultHoldsWholeBuffer();
    void stopMidRunLeavesResultAndNextRunIsNormal();
    void stopBeforeFirstPassWritesNothing();
    void fourInstancesAtOnceAgree();
    void progressGrowsToAllPasses();
    void progressOfStoppedRunStaysShort();
    void outOfRangeCountsThrow_data();
    void outOfRangeCountsThrow();
};

void TestPiEngine::knownTexts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // These rows pin the engine's own text, which is not pi cut short for the smallest counts: n =
    // 1 gives 3.2, n = 2 gives 3.12, and n = 5 ends in 7 where pi has 9. Being one unit low does
    // not describe those three.
    QTest::newRow("n=1: two decimals into a short buffer") << 1 << "3.2";
    QTest::newRow("n=2") << 2 << "3.12";
    QTest::newRow("n=3") << 3 << "3.140";
    QTest::newRow("n=4") << 4 << "3.1414";
    QTest::newRow("n=5") << 5 << "3.14157";
    QTest::newRow("n=6") << 6 << "3.141591";
    QTest::newRow("n=9") << 9 << "3.141592652";
    QTest::newRow("n=10") << 10 << "3.1415926535";
    QTest::newRow("n=12: nine held at the end") << 12 << "3.141592653589";
    QTest::newRow("n=32: held nine written as 9") << 32 << "3.14159265358979323846264338327949";
}

void TestPiEngine::knownTexts()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    PiEngine engine;
    QCOMPARE(QString::fromLatin1(KeptText(Compute(engine, n), n)), expected);
}

// Up to 100 the last place is one unit below pi's for exactly these n; 767, 1000, 2000 and 3000
// end in held nines or pass through carries into nines, and still give pi cut after n decimals.
void TestPiEngine::smallCountsAgainstPi()
{
    // One unit below can change more than one digit: for n = 32 pi's decimals end in 50 and the
    // engine's in 49.
    const std::set<int> oneBelow = {3,  4,  6,  7,  8,  9,  14, 15, 16, 20, 22, 23, 26, 27, 31, 32,
                                    35, 36, 39, 48, 49, 52, 53, 62, 64, 67, 70, 76, 84, 93, 96};
    PiEngine engine;
    for (int n = 6; n <= 100; ++n) {
        const std::string pi = PiTruncated(n);
        const std::string expected = oneBelow.count(n) ? OneUnitBelow(pi) : pi;
        QVERIFY2(KeptText(Compute(engine, n), n) == expected, qPrintable(QString("n = %1").arg(n)));
    }
    for (const int n : {767, 1000, 2000, 3000})
        QVERIFY2(KeptText(Compute(engine, n), n) == PiTruncated(n),
                 qPrintable(QString("n = %1").arg(n)));
    QVERIFY(KeptText(Compute(engine, 767), 767).ends_with("999999"));
}

void TestPiEngine::offeredCountsAgainstPi_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("8K") << 8192;
    QTest::newRow("16K") << 16384;
}

void TestPiEngine::offeredCountsAgainstPi()
{
    QFETCH(int, n);
    PiEngine engine;
    QVERIFY(KeptText(Compute(engine, n), n) == PiTruncated(n));
}

void TestPiEngine::resultHoldsWholeBuffer()
{
    PiEngine engine;
    const std::string result = Compute(engine, 100);
    // The raw string's length follows the remainder count, so digits are compared only after
    // KeptText has cut it.
    QCOMPARE(result.size(), std::size_t(RemainderArray::CountFor(100) + 2));
}

void TestPiEngine::stopMidRunLeavesResultAndNextRunIsNormal()
{
    using namespace std::chrono_literals;
    PiEngine engine;
    std::string result = "unchanged";
    // The future is declared after engine and result and so is destroyed first. Its destructor
    // waits for the task, which keeps both references valid even if a check below returns early.
    auto run = std::async(std::launch::async, [&] { engine.ComputePi(60000, result); });
    // The run must outlast this pause. If it finished sooner, it would have replaced "unchanged"
    // and the comparison below would fail.
    std::this_thread::sleep_for(50ms);
    engine.StopFlag = true;
    QVERIFY(run.wait_for(10s) == std::future_status::ready);
    QCOMPARE(result, std::string("unchanged"));
    engine.StopFlag = false;
    QCOMPARE(KeptText(Compute(engine, 50), 50), PiTruncated(50));
}

void TestPiEngine::stopBeforeFirstPassWritesNothing()
{
    PiEngine engine;
    engine.StopFlag = true;
    std::string result = "unchanged";
    // The count is within range, so the call gets past the range check and it is the flag, set
    // beforehand, that ends it.
    engine.ComputePi(PiEngine::MaxDigits / 8, result);
    QCOMPARE(result, std::string("unchanged"));
    engine.StopFlag = false;
    QCOMPARE(KeptText(Compute(engine, 50), 50), PiTruncated(50));
}

void TestPiEngine::fourInstancesAtOnceAgree()
{
    std::array<PiEngine, 4> engines;
    std::array<std::string, 4> results;
    std::vector<std::thread> threads;
    // k is captured by value because the loop goes on changing it; engines and results are
    // captured by reference, and each thread uses only its own slot.
    for (std::size_t k = 0; k < engines.size(); ++k)
        threads.emplace_back([&, k] { engines[k].ComputePi(3000, results[k]); });
    // Every thread is joined before the first check, since a failing QVERIFY returns and
    // destroying a joinable thread ends the program.
    for (auto &t : threads)
        t.join();
    for (const auto &r : results)
        QVERIFY(KeptText(r, 3000) == PiTruncated(3000));
}

// Read from another thread as the window reads it: a last run's count gives way to this run's,
// which never falls, passes through the run and ends at n + 1.
void TestPiEngine::progressGrowsToAllPasses()
{
    // A run long enough to be read a thousand times over. A sanitizer's engine is tens of times
    // slower (ThreadSanitizer's took minutes for the plain build's count); its reads and writes
    // are the same at a tenth of the count.
#ifdef NOLVAK_SANITIZED
    constexpr int n = 6000;
#else
    constexpr int n = 60000;
#endif
    // Twice n lies above n + 1, so this stale value cannot be mistaken for a count of the new run.
    constexpr std::int64_t lastRuns = 2 * n;
    PiEngine engine;
    engine.PassesDone = lastRuns;
    std::string result;
    std::atomic<bool> finished{false};
    std::thread run([&] {
        engine.ComputePi(n, result);
        finished = true;
    });
    std::vector<std::int64_t> seen;
    while (!finished) {
        seen.push_back(engine.PassesDone.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.join();
    QCOMPARE(engine.PassesDone.load(), std::int64_t(n) + 1);
    // For samples 120000, 120000, 0, 350 this points at the 0. If only stale values were seen, the
    // range is empty and the any_of check below fails.
    const auto fresh = std::find_if(seen.begin(), seen.end(), [](auto p) { return p != lastRuns; });
    QVERIFY(std::find(fresh, seen.end(), lastRuns) == seen.end());
    QVERIFY(std::is_sorted(fresh, seen.end()));
    QVERIFY(std::any_of(fresh, seen.end(), [](auto p) { return p > 0 && p <= n; }));

    engine.ComputePi(1, result);
    // The counter held 60001 or 6001 before this run; ending at 2 shows that it starts afresh
    // instead of adding up.
    QCOMPARE(engine.PassesDone.load(), std::int64_t(2));
}

void TestPiEngine::progressOfStoppedRunStaysShort()
{
    using namespace std::chrono_literals;
    constexpr int n = 200000;
    PiEngine engine;
    std::string result;
    auto run = std::async(std::launch::async, [&] { engine.ComputePi(n, result); });
    // Waiting for the first counted pass makes this a stop in mid-run, unlike a flag set before
    // the call.
    QVERIFY(QTest::qWaitFor([&] { return engine.PassesDone.load() > 0; }, 10000));
    engine.StopFlag = true;
    QVERIFY(run.wait_for(10s) == std::future_status::ready);
    QVERIFY(engine.PassesDone.load() < n + 1);
    QVERIFY(result.empty());
}

void TestPiEngine::outOfRangeCountsThrow_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
    QTest::newRow("40 count past 2^32") << PiEngine::MaxDigits + 1;
    // Ten times this n is 9,999,999,990, beyond int32's 2,147,483,647, so a range check
    // multiplying in 32 bits would overflow.
    QTest::newRow("10 n past int32") << 999'999'999;
}

void TestPiEngine::outOfRangeCountsThrow()
{
    QFETCH(int, n);
    PiEngine engine;
    std::string result = "unchanged";
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, engine.ComputePi(n, result));
    QCOMPARE(result, std::string("unchanged"));
}

QTEST_GUILESS_MAIN(TestPiEngine)
#include "tst_piengine.moc"
