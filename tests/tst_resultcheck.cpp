#include "engine/KeptText.h"
#include "engine/PiEngine.h"
#include "runs/Crc32.h"
#include "runs/ResultCheck.h"
#include "runs/RunParameters.h"
#include "tests/PiReference.h"

#include <QtTest>

namespace {

using Kind = ResultVerdict::Kind;

// The offered counts from this size on take minutes and run only where the "long" tests run.
constexpr std::int32_t LongCount = 262'144;

void AddOfferedCounts(bool longOnes)
{
    QTest::addColumn<int>("n");
    for (const int n : OfferedDigitCounts) {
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
    const std::string_view kept = KeptText(result, n);
    QVERIFY(kept == PiTruncated(n));
    const std::optional<quint32> known = KnownCrc32(n);
    QVERIFY(known);
    QCOMPARE(Crc32OfText(QString::fromLatin1(kept)), *known);
}

// The workers' CRC-32s written as letters, one per worker: 'A' is 0 (a CRC like any other),
// 'B' is 1 and so on; '-' is a worker without a result.
std::vector<std::optional<quint32>> CrcsOf(const QString &letters)
{
    std::vector<std::optional<quint32>> crcs;
    for (const QChar letter : letters)
        crcs.push_back(letter == QLatin1Char('-')
                           ? std::nullopt
                           : std::optional<quint32>(letter.unicode() - u'A'));
    return crcs;
}

// The verdicts written alike: '.' unchecked, '?' disagreeing, a small letter wrong with that
// letter's CRC-32 expected.
QString Notation(const std::vector<ResultVerdict> &verdicts)
{
    QString text;
    for (const ResultVerdict &verdict : verdicts) {
        switch (verdict.kind) {
        case Kind::Unchecked:
            text += QLatin1Char('.');
            break;
        case Kind::Disagreeing:
            text += QLatin1Char('?');
            break;
        case Kind::Wrong:
            text += QChar(u'a' + verdict.expectedCrc);
            break;
        case Kind::Correct:
            text += QLatin1Char('!');
            break;
        }
    }
    return text;
}

} // namespace

char *toString(const ResultVerdict &verdict)
{
    return QTest::toString(QStringLiteral("kind %1, expected %2")
                               .arg(static_cast<int>(verdict.kind))
                               .arg(verdict.expectedCrc));
}

Q_DECLARE_METATYPE(ResultVerdict)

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
    void checkAgreementOfManyWorkers();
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
    QTest::addColumn<QString>("crcs");
    QTest::addColumn<QString>("verdicts");
    const auto row = [](const char *crcs, const char *verdicts) {
        QTest::newRow(crcs) << QString::fromLatin1(crcs) << QString::fromLatin1(verdicts);
    };
    // Two workers: every split, failed runs included.
    row("AA", "..");
    row("AB", "??");
    row("A-", "..");
    row("-B", "..");
    row("--", "..");
    // Four workers: every way to split them, the first one's result called A.
    row("AAAA", "....");
    row("AAAB", "...a");
    row("AABA", "..a.");
    row("ABAA", ".a..");
    row("ABBB", "b...");
    row("AABB", "????");
    row("ABAB", "????");
    row("ABBA", "????");
    row("AABC", "..aa");
    row("ABAC", ".a.a");
    row("ABCA", ".aa.");
    row("ABBC", "b..b");
    row("ABCB", "b.b.");
    row("ABCC", "cc..");
    row("ABCD", "????");
    // Four slots, some without a result: those count for nothing.
    row("AA-B", "..-a");
    row("A-B-", "?-?-");
    row("-A-A", "-.-.");
    // Three workers: two against one blames the one only.
    row("AAB", "..a");
    row("ABA", ".a.");
    row("BAA", "a..");
    row("ABC", "???");
    // More workers, as many as the caller runs.
    row("AAABB", "...aa");
    row("AABBC", "?????");
    row("AAABBB", "??????");
    row("AAABBC", "...aaa");
    row("AAABCD", "...aaa");
}

void TestResultCheck::checkAgreement()
{
    QFETCH(QString, crcs);
    QFETCH(QString, verdicts);
    // A slot without a result has no verdict, which the notation writes as unchecked.
    QCOMPARE(Notation(CheckAgreement(CrcsOf(crcs))),
             QString(verdicts).replace(QLatin1Char('-'), QLatin1Char('.')));
}

void TestResultCheck::checkAgreementOfManyWorkers()
{
    // 1024 workers, one of them off.
    std::vector<std::optional<quint32>> crcs(1024, 7u);
    crcs[700] = 8u;
    const std::vector<ResultVerdict> verdicts = CheckAgreement(crcs);
    QCOMPARE(verdicts.size(), crcs.size());
    const ResultVerdict wrong{Kind::Wrong, 7u};
    for (std::size_t k = 0; k < verdicts.size(); ++k)
        QCOMPARE(verdicts[k], k == 700 ? wrong : ResultVerdict{});
    QVERIFY(CheckAgreement({}).empty());
}

void TestResultCheck::verdictTexts()
{
    QCOMPARE(VerdictText({Kind::Correct}),
             QStringLiteral("Ergebnis geprüft: alle Stellen richtig."));
    // The expected CRC-32 as the result label shows one: unsigned, no grouping.
    QCOMPARE(VerdictText({Kind::Wrong, 4'294'967'295u}),
             QStringLiteral("Ergebnis falsch: Prüfsumme 4294967295 erwartet. Der Prozessor hat "
                            "sich verrechnet."));
    QCOMPARE(VerdictText({Kind::Disagreeing}),
             QStringLiteral("Ergebnisse weichen voneinander ab: mindestens ein Prozess hat sich "
                            "verrechnet."));
    QVERIFY(VerdictText({}).isEmpty());
}

QTEST_GUILESS_MAIN(TestResultCheck)
#include "tst_resultcheck.moc"
