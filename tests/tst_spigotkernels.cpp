#include "engine/KeptText.h"
#include "engine/PiEngine.h"
#include "engine/ReferenceKernel.h"
#include "engine/RemainderArray.h"
#include "engine/SpigotKernels.h"
#include "tests/PiReference.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <future>
#include <map>
#include <vector>

namespace {

// The kernels that can be tested here besides the reference: the portable one on every machine.
std::vector<SpigotKernel> FastKernels()
{
    std::vector<SpigotKernel> kernels = SpigotKernels::Runnable();
    kernels.erase(std::find(kernels.begin(), kernels.end(), SpigotKernel::Reference));
    return kernels;
}

std::string Compute(SpigotKernel kernel, int n)
{
    PiEngine engine(kernel);
    std::string result;
    engine.ComputePi(n, result);
    return result;
}

} // namespace

// ctest runs the longest functions as entries of their own, so that they compute beside the rest
// of the test; its entry for the rest sets NOLVAK_RUN_APART. Run by hand, the test runs them all.
#define SKIP_WHERE_RUN_APART()                                                                     \
    do {                                                                                           \
        if (qEnvironmentVariableIntValue("NOLVAK_RUN_APART") == 1)                                 \
            QSKIP("ctest runs this function as an entry of its own");                              \
    } while (false)

Q_DECLARE_METATYPE(SpigotKernel)

class TestSpigotKernels : public QObject
{
    Q_OBJECT

private slots:
    void bestIsTheExpectedKernel();
    void groupsLeaveTheReferenceCells_data();
    void groupsLeaveTheReferenceCells();
    void largeArrayGroupsLeaveTheReferenceCells_data();
    void largeArrayGroupsLeaveTheReferenceCells();
    void everyCountUpTo2000MatchesReference_data();
    void everyCountUpTo2000MatchesReference();
    void groupBoundaryCountsMatchReference_data();
    void groupBoundaryCountsMatchReference();
    void smallestGroupBoundaryCountsMatchReference_data();
    void smallestGroupBoundaryCountsMatchReference();
    void largerCountsMatchReference_data();
    void largerCountsMatchReference();
    void offeredCountsAgainstPi_data();
    void offeredCountsAgainstPi();
    void stopBeforeFirstPassThenNormalRun_data();
    void stopBeforeFirstPassThenNormalRun();
    void stopDuringRunLeavesResultThenNormalRun_data();
    void stopDuringRunLeavesResultThenNormalRun();

private:
    struct GroupCase
    {
        const char *Name;
        int Count;
        bool Largest;
        int Passes;
    };
    void addKernelRows();
    void addGroupRows(std::initializer_list<GroupCase> cases);
    void addCountRows(std::initializer_list<std::pair<const char *, int>> counts);
    const std::string &ReferenceText(int n);

    // The straightforward sweep's texts, each computed once when first needed, so that a run of
    // a few test functions (as on an emulated processor) computes only what they compare.
    std::map<int, std::string> m_referenceTexts;
};

const std::string &TestSpigotKernels::ReferenceText(int n)
{
    auto found = m_referenceTexts.find(n);
    if (found == m_referenceTexts.end())
        found = m_referenceTexts.emplace(n, Compute(SpigotKernel::Reference, n)).first;
    return found->second;
}

// The kernel a processor should get, named by NOLVAK_EXPECTED_KERNEL, which CI sets when it runs
// this test on emulated processors of known instruction sets.
void TestSpigotKernels::bestIsTheExpectedKernel()
{
    const QByteArray expected = qgetenv("NOLVAK_EXPECTED_KERNEL");
    if (expected.isEmpty())
        QSKIP("NOLVAK_EXPECTED_KERNEL names no kernel");
    QCOMPARE(QByteArray(SpigotKernels::Name(SpigotKernels::Best())), expected);
}

void TestSpigotKernels::addKernelRows()
{
    QTest::addColumn<SpigotKernel>("kernel");
    for (const SpigotKernel k : FastKernels())
        QTest::newRow(SpigotKernels::Name(k)) << k;
}

// Group by group, the whole array (padding included) and the decimals must be what the same
// passes of the straightforward sweep leave: around the widest group and, for a large array, also
// where the remainders are as large as they get. The small counts run quickly enough for an
// emulated processor too.
void TestSpigotKernels::addGroupRows(std::initializer_list<GroupCase> cases)
{
    QTest::addColumn<SpigotKernel>("kernel");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("largest");
    QTest::addColumn<int>("passes");
    for (const SpigotKernel k : FastKernels())
        for (const GroupCase &c : cases)
            QTest::addRow("%s, %s", SpigotKernels::Name(k), c.Name)
                << k << c.Count << c.Largest << c.Passes;
}

void TestSpigotKernels::groupsLeaveTheReferenceCells_data()
{
    addGroupRows({
        {"count 3 (n = 1)", 3, false, 300},
        {"count 9, below one vector of passes", 9, false, 300},
        {"count 95, one below the widest group", 95, false, 300},
        {"count 97, one above the widest group", 97, false, 300},
    });
}

void TestSpigotKernels::largeArrayGroupsLeaveTheReferenceCells_data()
{
    addGroupRows({
        {"count of 1,048,576 decimals, from the start", RemainderArray::CountFor(1'048'576), false,
         50},
        {"count of 1,048,576 decimals, largest remainders", RemainderArray::CountFor(1'048'576),
         true, 24},
    });
}

void TestSpigotKernels::largeArrayGroupsLeaveTheReferenceCells()
{
    groupsLeaveTheReferenceCells();
}

void TestSpigotKernels::groupsLeaveTheReferenceCells()
{
    QFETCH(SpigotKernel, kernel);
    QFETCH(int, count);
    QFETCH(bool, largest);
    QFETCH(int, passes);
    RemainderArray fast(count);
    if (largest)
        for (std::int32_t i = 1; i <= count; ++i)
            fast.cells()[i] = 2 * static_cast<std::uint32_t>(i) - 2;
    RemainderArray slow = fast;

    std::array<std::uint8_t, SpigotKernels::MaxGroupPasses> digits{};
    for (int p = 0; p < passes;) {
        const int group =
            SpigotKernels::RunGroup(kernel, fast.cells(), count, passes - p, digits.data());
        QVERIFY(group >= 1 && group <= passes - p);
        for (int g = 0; g < group; ++g) {
            const std::uint32_t q = ReferenceKernel::SpigotStep(slow.cells(), count);
            slow.cells()[1] = q % 10;
            QCOMPARE(digits[g], static_cast<std::uint8_t>(q / 10));
        }
        p += group;
        QVERIFY2(fast == slow, qPrintable(QString("after pass %1").arg(p)));
    }
}

// Each n's reference text is computed once and compared with every kernel's; the rows split the
// counts into parts of similar work.
void TestSpigotKernels::everyCountUpTo2000MatchesReference_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    for (const auto &[first, last] : {std::pair{1, 1000}, {1001, 1500}, {1501, 1800}, {1801, 2000}})
        QTest::addRow("n = %d to %d", first, last) << first << last;
}

void TestSpigotKernels::everyCountUpTo2000MatchesReference()
{
    SKIP_WHERE_RUN_APART();
    QFETCH(int, first);
    QFETCH(int, last);
    const std::vector<SpigotKernel> kernels = FastKernels();
    for (int n = first; n <= last; ++n) {
        const std::string reference = Compute(SpigotKernel::Reference, n);
        for (const SpigotKernel k : kernels)
            QVERIFY2(Compute(k, n) == reference,
                     qPrintable(QString("%1, n = %2").arg(SpigotKernels::Name(k)).arg(n)));
    }
}

void TestSpigotKernels::addCountRows(std::initializer_list<std::pair<const char *, int>> counts)
{
    QTest::addColumn<SpigotKernel>("kernel");
    QTest::addColumn<int>("n");
    for (const SpigotKernel k : FastKernels())
        for (const auto &[name, n] : counts)
            QTest::addRow("%s, %s", SpigotKernels::Name(k), name) << k << n;
}

// 2,688 passes fill whole groups of every kernel (8, 24, 28 and 96 passes); one pass fewer or more
// leaves a remainder.
void TestSpigotKernels::groupBoundaryCountsMatchReference_data()
{
    addCountRows({
        {"whole groups less one", 2686},
        {"whole groups", 2687},
        {"whole groups and one", 2688},
        {"3,000", 3000},
    });
}

void TestSpigotKernels::groupBoundaryCountsMatchReference()
{
    QFETCH(SpigotKernel, kernel);
    QFETCH(int, n);
    QVERIFY(Compute(kernel, n) == ReferenceText(n));
}

// 672 passes, the least common multiple of the group sizes, are the fewest that fill whole groups
// of every kernel: the same boundaries in a fraction of the time, for emulated processors.
void TestSpigotKernels::smallestGroupBoundaryCountsMatchReference_data()
{
    addCountRows({
        {"672 passes less one", 670},
        {"672 passes", 671},
        {"672 passes and one", 672},
    });
}

void TestSpigotKernels::smallestGroupBoundaryCountsMatchReference()
{
    groupBoundaryCountsMatchReference();
}

void TestSpigotKernels::largerCountsMatchReference_data()
{
    addCountRows({{"8,192", 8192}, {"16,384", 16384}, {"32,768", 32768}});
}

void TestSpigotKernels::largerCountsMatchReference()
{
    SKIP_WHERE_RUN_APART();
    groupBoundaryCountsMatchReference();
}

void TestSpigotKernels::offeredCountsAgainstPi_data()
{
    QTest::addColumn<int>("n");
    for (int n = 8192; n <= 131072; n *= 2)
        QTest::addRow("%d", n) << n;
}

void TestSpigotKernels::offeredCountsAgainstPi()
{
    SKIP_WHERE_RUN_APART();
    QFETCH(int, n);
    PiEngine engine;
    std::string result;
    engine.ComputePi(n, result);
    QVERIFY(KeptText(result, n) == PiTruncated(n));
}

void TestSpigotKernels::stopBeforeFirstPassThenNormalRun_data()
{
    addKernelRows();
}

void TestSpigotKernels::stopBeforeFirstPassThenNormalRun()
{
    QFETCH(SpigotKernel, kernel);
    PiEngine engine(kernel);
    engine.StopFlag = true;
    std::string result = "unchanged";
    engine.ComputePi(1'048'576, result);
    QCOMPARE(result, std::string("unchanged"));
    engine.StopFlag = false;
    engine.ComputePi(1000, result);
    QVERIFY(result == ReferenceText(1000));
}

// A run of 1,048,576 decimals takes minutes with any kernel; returning within seconds of the
// request shows that it stopped at a group's end.
void TestSpigotKernels::stopDuringRunLeavesResultThenNormalRun_data()
{
    addKernelRows();
}

void TestSpigotKernels::stopDuringRunLeavesResultThenNormalRun()
{
    using namespace std::chrono_literals;
    QFETCH(SpigotKernel, kernel);
    PiEngine engine(kernel);
    std::string result = "unchanged";
    auto run = std::async(std::launch::async, [&] { engine.ComputePi(1'048'576, result); });
    QVERIFY(run.wait_for(300ms) == std::future_status::timeout);
    engine.StopFlag = true;
    QVERIFY(run.wait_for(10s) == std::future_status::ready);
    QCOMPARE(result, std::string("unchanged"));
    engine.StopFlag = false;
    engine.ComputePi(1000, result);
    QVERIFY(result == ReferenceText(1000));
}

QTEST_GUILESS_MAIN(TestSpigotKernels)
#include "tst_spigotkernels.moc"
