#include "Crc32.h"
#include "PiEngine.h"
#include "PiReference.h"
#include "ResultCheck.h"

#include <QtTest>

namespace {

using Kind = ResultVerdict::Kind;
using Crcs = std::array<std::optional<quint32>, 4>;
using Verdicts = std::array<ResultVerdict, 4>;

// The offered counts from this size on take minutes and run only where the "long" tests run.
constexpr std::int32_t LongCount = 262'144;

void AddOfferedCounts(bool longOnes)
{
    QTest::addColumn<int>("n");
    for (int i = 0; i < 8; ++i) {
        const int n = 8192 << i;
        if ((n >= LongCount) == longOnes)
            QTest::newRow(qPrintable(QString::number(n))) << n;
    }
}

// The engine's kept text is pi cut after n decimals, and the table holds its CRC-32.
void CheckOfferedCount(int n)
{
    std::string result;
    PiEngine engine;
    engine.ComputePi(n, result);
    const std::string kept = result.substr(0, static_cast<std::size_t>(n) + 2);
    QVERIFY(kept == PiTruncated(n));
    const std::optional<quint32> known = KnownCrc32(n);
    QVERIFY(known);
    QCOMPARE(Crc32OfText(QString::fromLatin1(kept)), *known);
}

} // namespace

char *toString(const ResultVerdict &verdict)
{
    return QTest::toString(QStringLiteral("kind %1, expected %2")
                               .arg(static_cast<int>(verdict.kind))
                               .arg(verdict.expectedCrc));
}

Q_DECLARE_METATYPE(ResultVerdict)
Q_DECLARE_METATYPE(Crcs)
Q_DECLARE_METATYPE(Verdicts)

class TestResultCheck : public QObject
{
    Q_OBJECT

private slots:
    void offeredCounts_data();
    void offeredCounts();
    void largeOfferedCounts_data();
    void largeOfferedCounts();
    void checkAgainstKnown_data();
    void checkAgainstKnown();
    void checkAgreement_data();
    void checkAgreement();
    void verdictTexts();
};

void TestResultCheck::offeredCounts_data()
{
    AddOfferedCounts(false);
}

void TestResultCheck::offeredCounts()
{
    QFETCH(int, n);
    CheckOfferedCount(n);
}

void TestResultCheck::largeOfferedCounts_data()
{
    AddOfferedCounts(true);
}

void TestResultCheck::largeOfferedCounts()
{
    if (!qEnvironmentVariableIsSet("NOLVAK_LONG_TESTS"))
        QSKIP("minutes of computing; the test labelled long runs it");
    QFETCH(int, n);
    CheckOfferedCount(n);
}

void TestResultCheck::checkAgainstKnown_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<quint32>("crc");
    QTest::addColumn<ResultVerdict>("verdict");
    QTest::newRow("8K right") << 8192 << 2'940'059'114u << ResultVerdict{Kind::Correct};
    QTest::newRow("8K wrong") << 8192 << 2'940'059'115u
                              << ResultVerdict{Kind::Wrong, 2'940'059'114u};
    QTest::newRow("1M wrong") << 1'048'576 << 0u << ResultVerdict{Kind::Wrong, 1'725'989'308u};
    QTest::newRow("one below an offered count") << 8191 << 0u << ResultVerdict{};
    QTest::newRow("beyond the largest") << 2'097'152 << 0u << ResultVerdict{};
    QTest::newRow("settings file's maximum") << 999'999'999 << 0u << ResultVerdict{};
}

void TestResultCheck::checkAgainstKnown()
{
    QFETCH(int, n);
    QFETCH(quint32, crc);
    QFETCH(ResultVerdict, verdict);
    QCOMPARE(CheckAgainstKnown(n, crc), verdict);
}

void TestResultCheck::checkAgreement_data()
{
    QTest::addColumn<Crcs>("crcs");
    QTest::addColumn<Verdicts>("verdicts");
    const ResultVerdict unchecked;
    const auto wrong = [](quint32 expected) { return ResultVerdict{Kind::Wrong, expected}; };
    QTest::newRow("one worker: nothing to compare")
        << Crcs{7, {}, {}, {}} << Verdicts{unchecked, unchecked, unchecked, unchecked};
    QTest::newRow("two agree") << Crcs{7, 7, {}, {}}
                               << Verdicts{unchecked, unchecked, unchecked, unchecked};
    QTest::newRow("two differ: neither can be trusted")
        << Crcs{7, 8, {}, {}} << Verdicts{wrong(8), wrong(7), unchecked, unchecked};
    QTest::newRow("four, one off")
        << Crcs{7, 7, 9, 7} << Verdicts{unchecked, unchecked, wrong(7), unchecked};
    QTest::newRow("four split two and two")
        << Crcs{7, 8, 8, 7} << Verdicts{wrong(8), wrong(7), wrong(7), wrong(8)};
    QTest::newRow("four all different: lowest other slot's")
        << Crcs{1, 2, 3, 4} << Verdicts{wrong(2), wrong(1), wrong(1), wrong(1)};
    QTest::newRow("a failed worker counts for nothing")
        << Crcs{7, {}, 7, 7} << Verdicts{unchecked, unchecked, unchecked, unchecked};
    QTest::newRow("CRC zero is a result like any other")
        << Crcs{0, 0, 0, 5} << Verdicts{unchecked, unchecked, unchecked, wrong(0)};
}

void TestResultCheck::checkAgreement()
{
    QFETCH(Crcs, crcs);
    QFETCH(Verdicts, verdicts);
    QCOMPARE(CheckAgreement(crcs), verdicts);
}

void TestResultCheck::verdictTexts()
{
    QCOMPARE(VerdictText({Kind::Correct}),
             QStringLiteral("Ergebnis geprüft: alle Stellen richtig."));
    // The expected CRC-32 as the result label shows one: unsigned, no grouping.
    QCOMPARE(VerdictText({Kind::Wrong, 4'294'967'295u}),
             QStringLiteral("Ergebnis falsch: Prüfsumme 4294967295 erwartet. Der Prozessor hat "
                            "sich verrechnet."));
    QVERIFY(VerdictText({}).isEmpty());
}

QTEST_GUILESS_MAIN(TestResultCheck)
#include "tst_resultcheck.moc"
