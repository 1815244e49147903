/*
 * Checks how the facts about a machine (product name, kernel build, processor name, clock and core
 * count) are parsed, chosen and put into the banner text. Tables first feed the single parsers;
 * then whole ReadSystemFacts calls run against a directory that stands for the file-system root,
 * either a tree from the test data or a temporary one built for each row. A SystemSources value
 * carries that root and what would otherwise be asked of the machine, such as kernel release,
 * measured clock, brand string and CPUID core count, so the expected values can be fixed. The last
 * two tests ask the real machine and compare with /proc or with a longer clock measurement.
 */
#include "env/CpuInfo.h"
#include "env/CpuTopology.h"
#include "env/DeviceTree.h"
#include "env/KernelRelease.h"
#include "env/OsRelease.h"
#include "env/SystemFacts.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <optional>

#if defined(__x86_64__) || defined(__i386__)
#include "env/ClockMeasure.h"
#include "env/CpuId.h"

#include <time.h>
#include <x86intrin.h>
#endif

// QTest::addColumn and QFETCH store values by their meta-type, so both types must be declared
// before the tables that use them. std::vector<int> needs no such line, because Qt registers the
// standard sequential containers of known types itself.
Q_DECLARE_METATYPE(SystemFacts)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A value from a /proc/cpuinfo line such as "cpu cores\t: 2"; empty when absent.
QString CpuInfoField(const QString &key)
{
    // The first matching line decides, which is the one of the first processor listed. An
    // unreadable file gives the same empty result as a missing key.
    QFile file(QStringLiteral("/proc/cpuinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files in /proc report a size of 0, so a loop that ran until atEnd() would stop before the
    // first line; readAll reads on until no more data comes.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Blank lines between processors give -1 here and are passed over by the test for colon >
        // 0. Splitting at the first colon leaves later colons in the value, and trimming the left
        // part removes the tab that pads the key.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.left(colon).trimmed() == key)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

// QtTest calls each private slot in the order of declaration. Where a slot has a partner with the
// suffix _data, the partner runs first to fill the table, and the slot then runs once for each
// row. A renamed slot must therefore take its partner along, or its QFETCH calls find no data.
class TestSystemFacts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void normaliseClock_data();
    void normaliseClock();
    void collapseBlanks_data();
    void collapseBlanks();
    void cleanFact_data();
    void cleanFact();
    void formatSystemInfo_data();
    void formatSystemInfo();

    void kernelBuildNumber_data();
    void kernelBuildNumber();
    void osReleaseValue_data();
    void osReleaseValue();
    void prettyName_data();
    void prettyName();
    void packageCores_data();
    void packageCores();
    void physicalCoreCpus_data();
    void physicalCoreCpus();
    void cpuInfo_data();
    void cpuInfo();
    void deviceTreeModel_data();
    void deviceTreeModel();

    void readFromFixtureTree_data();
    void readFromFixtureTree();
    void processorName_data();
    void processorName();
    void clockFromKernel_data();
    void clockFromKernel();
    void coreCountFallbackAndClamp();
    void fallbacksWhenNothingCanBeRead();

    void thisMachineAgreesWithKernel();
    void clockAgreesWithLongMeasurement();
};

void TestSystemFacts::initTestCase()
{
    // A failure here keeps QtTest from running any other function. Without this check, rows that
    // expect nothing to be found, such as "no topology" with -1 or "no os-release" with an empty
    // name, would pass merely because the test data could not be reached.
    QVERIFY2(QFileInfo(TestDataPath(QStringLiteral("sysfs-1core"))).isDir(),
             "tests/data must be readable");
}

void TestSystemFacts::normaliseClock_data()
{
    QTest::addColumn<quint32>("clock");
    QTest::addColumn<quint32>("expected");
    // The rows together fix the steps within a hundred: 0, 20, 33, 50, 60, 66, 80, 90 and the next
    // hundred. The nearest step is taken: 2394 is 4 above 2390 and 6 below 2400, so it goes down.
    QTest::newRow("down to 90") << 2394u << 2390u;
    // Equal distances go to the higher step, here 5 to either side. The other tie rows repeat this
    // for further gaps, since a comparison that is strict in one place only would show in a single
    // gap.
    QTest::newRow("tie between 90 and 100 goes up") << 2395u << 2400u;
    QTest::newRow("down to 20") << 2826u << 2820u;
    QTest::newRow("up to 33") << 2829u << 2833u;
    QTest::newRow("33 stays") << 2133u << 2133u;
    QTest::newRow("66 stays") << 2666u << 2666u;
    QTest::newRow("up into the next hundred") << 1999u << 2000u;
    QTest::newRow("zero") << 0u << 0u;
    QTest::newRow("tie between 0 and 20") << 2310u << 2320u;
    // 2341 and 2342 stand on either side of the middle between 2333 and 2350: 2341 is 8 and 9 away
    // from them, 2342 is 9 and 8 away. No whole number ties in this gap.
    QTest::newRow("down to 33") << 2341u << 2333u;
    QTest::newRow("up to 50") << 2342u << 2350u;
    QTest::newRow("tie between 50 and 60") << 2355u << 2360u;
    QTest::newRow("tie between 60 and 66") << 2363u << 2366u;
    QTest::newRow("tie between 66 and 80") << 2373u << 2380u;
    QTest::newRow("tie between 80 and 90") << 2385u << 2390u;
    // 9 is 9 away from 0 and 11 from 20, so a small clock becomes 0, the same value that stands
    // for an unknown clock.
    QTest::newRow("below the first hundred") << 9u << 0u;
}

void TestSystemFacts::normaliseClock()
{
    QFETCH(quint32, clock);
    QFETCH(quint32, expected);
    QCOMPARE(NormaliseClock(clock), expected);
}

void TestSystemFacts::collapseBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only runs of the ordinary space U+0020 shrink, each to one space. Blanks at the ends are
    // shortened but not removed; removing them is left to CleanFact.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral(" ");
    QTest::newRow("runs inside, at both ends")
        << QStringLiteral("  a   b c  ") << QStringLiteral(" a b c ");
    // The single spaces around the tab stay as well: space, tab, space is no run of spaces. A
    // collapse of all white space, as QString::simplified does, would fail here.
    QTest::newRow("tabs stay") << QStringLiteral("a\t\tb \t c") << QStringLiteral("a\t\tb \t c");
    QTest::newRow("no-break spaces stay")
        << QStringLiteral("a\u00a0\u00a0b") << QStringLiteral("a\u00a0\u00a0b");
}

void TestSystemFacts::collapseBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CollapseBlanks(text), expected);
}

void TestSystemFacts::cleanFact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // CleanFact does two things: it strips characters up to code 32 from both ends and shortens
    // the runs of spaces inside.
    QTest::newRow("product name with blanks around and inside")
        << QStringLiteral(" Debian   GNU/Linux ") << QStringLiteral("Debian GNU/Linux");
    QTest::newRow("brand string padded at the front")
        << QStringLiteral("        Intel(R) Core(TM)2 Duo CPU     E8400  @ 3.00GHz")
        << QStringLiteral("Intel(R) Core(TM)2 Duo CPU E8400 @ 3.00GHz");
    QTest::newRow("brand string padded at the end")
        << QStringLiteral("AMD EPYC                                        ")
        << QStringLiteral("AMD EPYC");
    // QString::trimmed would not pass these rows: it leaves \x01 and \x1f at the ends, as they are
    // no white space, and it removes the no-break space that the last row wants kept.
    QTest::newRow("control characters at the ends go, inside they stay")
        << QStringLiteral("\t\r\n\x01 a\tb \x1f") << QStringLiteral("a\tb");
    QTest::newRow("only control characters") << QStringLiteral("\x01\t \n ") << QString();
    QTest::newRow("characters above 32 at the ends stay")
        << QStringLiteral("\u00a0x\u00a0") << QStringLiteral("\u00a0x\u00a0");
}

void TestSystemFacts::cleanFact()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(CleanFact(text), expected);
}

void TestSystemFacts::formatSystemInfo_data()
{
    QTest::addColumn<SystemFacts>("facts");
    QTest::addColumn<QString>("expected");
    // The aggregates are filled by position: product name, build, service pack, processor name,
    // clock, cores. Three of the members are 32-bit numbers, so a changed member order could still
    // compile and show only as swapped numbers in the banner.
    QTest::newRow("two cores")
        << SystemFacts{QStringLiteral("P"), 2600, 3, QStringLiteral("C"), 2400, 2}
        << QStringLiteral(" P, Build 2600, SP(3)\r\n C\r\n Tats\u00e4chlicher Takt 2400 MHz, 2 "
                          "Physikalische Kerne");
    QTest::newRow("one core")
        << SystemFacts{QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                       18,
                       0,
                       QStringLiteral("AMD EPYC"),
                       2100,
                       1}
        << QStringLiteral(" Debian GNU/Linux 12 (bookworm), Build 18, SP(0)\r\n AMD EPYC\r\n "
                          "Tats\u00e4chlicher Takt 2100 MHz, 1 Physikalischer Kern");
    // Only exactly 1 takes the singular "Physikalischer Kern"; 0 takes the plural like 2.
    QTest::newRow("zero cores")
        << SystemFacts{QStringLiteral("P"), 1, 2, QStringLiteral("C"), 3, 0}
        << QStringLiteral(" P, Build 1, SP(2)\r\n C\r\n Tats\u00e4chlicher Takt 3 MHz, 0 "
                          "Physikalische Kerne");
    // A default-constructed SystemFacts must already be printable: the name is "Unknown" and the
    // core count 1. The empty product name leaves its comma standing, so the text begins with "
    // ,".
    QTest::newRow("fallbacks")
        << SystemFacts{}
        << QStringLiteral(" , Build 0, SP(0)\r\n Unknown\r\n Tats\u00e4chlicher Takt 0 MHz, 1 "
                          "Physikalischer Kern");
    // 4294967295 is the largest 32-bit unsigned number; formatted as signed it would come out as
    // -1. The 255 is the largest value of the 8-bit core count and must be printed as a number,
    // not as a character.
    QTest::newRow("texts are cleaned, largest numbers in full")
        << SystemFacts{QStringLiteral(" Big   Linux "), 4294967295u, 4294967295u,
                       QStringLiteral("   Chip  X   "), 4294967295u, 255}
        << QStringLiteral(" Big Linux, Build 4294967295, SP(4294967295)\r\n Chip X\r\n "
                          "Tats\u00e4chlicher Takt 4294967295 MHz, 255 Physikalische Kerne");
}

void TestSystemFacts::formatSystemInfo()
{
    QFETCH(SystemFacts, facts);
    QFETCH(QString, expected);
    QCOMPARE(FormatSystemInfo(facts), expected);
}

void TestSystemFacts::kernelBuildNumber_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<quint32>("expected");
    // The number directly after the first dash is taken where there is one, and only its leading
    // digits: "300.fc40.x86_64" gives 300 and "427.13.1.el9_4" gives 427.
    QTest::newRow("Debian ABI number") << QStringLiteral("6.1.0-18-amd64") << 18u;
    QTest::newRow("Ubuntu ABI number") << QStringLiteral("5.15.0-105-generic") << 105u;
    QTest::newRow("Fedora package release") << QStringLiteral("6.8.9-300.fc40.x86_64") << 300u;
    QTest::newRow("RHEL package release") << QStringLiteral("5.14.0-427.13.1.el9_4.x86_64") << 427u;
    // What follows the first dash must begin with a digit. "arch1" does not, so the third part of
    // the version, 1, is used; in the next row "fc" sends the choice back to 44 and the 1782
    // further on is not picked up.
    QTest::newRow("no number after the dash: patch level") << QStringLiteral("6.9.1-arch1-1") << 1u;
    QTest::newRow("local suffix: patch level") << QStringLiteral("6.18.44-fc-v1782") << 44u;
    QTest::newRow("mainline") << QStringLiteral("6.6.30") << 30u;
    QTest::newRow("patch level with a suffix") << QStringLiteral("6.10.3+") << 3u;
    QTest::newRow("no patch level") << QStringLiteral("6.10") << 0u;
    // Both candidates exceed 4294967295, so neither the number after the dash nor the patch level
    // can be used and 0 remains, rather than a wrapped number.
    QTest::newRow("too large for 32 bits") << QStringLiteral("6.1.99999999999-99999999999") << 0u;
    QTest::newRow("empty") << QString() << 0u;
}

void TestSystemFacts::kernelBuildNumber()
{
    QFETCH(QString, release);
    QFETCH(quint32, expected);
    QCOMPARE(KernelBuildNumber(release), expected);
}

void TestSystemFacts::osReleaseValue_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("double quotes")
        << QStringLiteral("PRETTY_NAME=\"A B\"\n") << QStringLiteral("A B");
    // After the C++ escapes the file text is 'A \" $B'. Within single quotes a backslash is an
    // ordinary character, so it must still stand before the double quote in the result.
    QTest::newRow("single quotes keep backslashes")
        << QStringLiteral("PRETTY_NAME='A \\\" $B'") << QStringLiteral("A \\\" $B");
    QTest::newRow("unquoted with escapes")
        << QStringLiteral("PRETTY_NAME=A\\ B\\\\C") << QStringLiteral("A B\\C");
    // Inside double quotes a backslash disappears only before a double quote, a backslash, a
    // dollar sign or a backquote. The next row has one before an n, which stays as two characters
    // and does not become a line break.
    QTest::newRow("escapes inside double quotes")
        << QStringLiteral("PRETTY_NAME=\"a \\\"b\\\" \\\\ \\$HOME \\`x\\`\"")
        << QStringLiteral("a \"b\" \\ $HOME `x`");
    QTest::newRow("other backslashes inside double quotes stay")
        << QStringLiteral("PRETTY_NAME=\"a\\nb\"") << QStringLiteral("a\\nb");
    // PRETTY_NAME_EXTRA stands last on purpose of the check: since the last assignment wins, a
    // match by prefix would return "no". The carriage return and the blanks after the closing
    // quote must not get into the value either.
    QTest::newRow("comments, blank lines, CR LF, indentation, other keys")
        << QStringLiteral("# PRETTY_NAME=\"no\"\r\n\r\nNAME=x\r\n  PRETTY_NAME=\"yes\"  \r\n"
                          "PRETTY_NAME_EXTRA=\"no\"\r\n")
        << QStringLiteral("yes");
    QTest::newRow("the last assignment wins")
        << QStringLiteral("PRETTY_NAME=first\nPRETTY_NAME=\"second\"\n")
        << QStringLiteral("second");
    QTest::newRow("UTF-8 text") << QStringLiteral("PRETTY_NAME=\"Gr\u00fcn OS\"")
                                << QStringLiteral("Gr\u00fcn OS");
    // A null and an empty QString compare equal, so this row and the next expect the same thing;
    // the table does not tell an empty value from a missing key.
    QTest::newRow("empty value") << QStringLiteral("PRETTY_NAME=\"\"\n") << QString();
    QTest::newRow("missing") << QStringLiteral("NAME=\"Linux\"\n") << QString();
}

void TestSystemFacts::osReleaseValue()
{
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QCOMPARE(OsReleaseValue(content, u"PRETTY_NAME"), expected);
}

void TestSystemFacts::prettyName_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expected");
    QTest::newRow("etc wins over usr/lib")
        << TestDataPath(QStringLiteral("os-release/etc-and-usr-lib"))
        << QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    QTest::newRow("usr/lib alone") << TestDataPath(QStringLiteral("os-release/usr-lib-only"))
                                   << QStringLiteral("Fedora Linux 40 (Workstation Edition)");
    // The file in etc is the whole record where it exists; usr/lib is not consulted for a
    // field that it lacks.
    QTest::newRow("etc without PRETTY_NAME")
        << TestDataPath(QStringLiteral("os-release/etc-without-pretty-name")) << QString();
    // This tree holds only processor topology, so neither of the two os-release places exists
    // below it.
    QTest::newRow("no os-release") << TestDataPath(QStringLiteral("sysfs-1core")) << QString();
}

void TestSystemFacts::prettyName()
{
    QFETCH(QString, root);
    QFETCH(QString, expected);
    QCOMPARE(ReadPrettyName(root), expected);
}

void TestSystemFacts::packageCores_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("packagesAreSockets");
    QTest::addColumn<int>("expected"); // -1: no topology
    // With packagesAreSockets true the cores of one package are counted; with false the cores of
    // all packages are added up.
    QTest::newRow("one core") << QStringLiteral("sysfs-1core") << true << 1;
    QTest::newRow("two cores") << QStringLiteral("sysfs-2cores") << true << 2;
    QTest::newRow("four cores, SMT siblings side by side")
        << QStringLiteral("sysfs-4cores-smt") << true << 4;
    // Counting distinct ids gives 6. Taking the highest id plus one would give too many because of
    // the gap.
    QTest::newRow("six cores, SMT siblings apart, core ids with a gap")
        << QStringLiteral("sysfs-6cores-smt") << true << 6;
    // This row and the next read the same tree, and only the flag differs: 2 cores for one socket,
    // 6 when the packages are parts of one socket.
    QTest::newRow("two sockets, an offline processor, other entries")
        << QStringLiteral("sysfs-two-packages") << true << 2;
    QTest::newRow("the same packages as clusters of one socket")
        << QStringLiteral("sysfs-two-packages") << false << 6;
    // Core ids repeat from cluster to cluster, so a core is known only by package and core id
    // together. Counting ids alone would merge cores of different clusters and fall short of 8.
    QTest::newRow("ARM clusters as packages, core ids again from 0")
        << QStringLiteral("system-arm64/sys/devices/system/cpu") << false << 8;
    QTest::newRow("ARM clusters named by the kernel, core ids again from 0")
        << QStringLiteral("sysfs-arm-clusters") << false << 6;
    QTest::newRow("ARM package -1 for every processor")
        << QStringLiteral("sysfs-arm-no-package") << false << 4;
    QTest::newRow("no topology") << QStringLiteral("sysfs-no-topology") << false << -1;
    QTest::newRow("no such directory") << QStringLiteral("sysfs-missing") << true << -1;
}

void TestSystemFacts::packageCores()
{
    QFETCH(QString, tree);
    QFETCH(bool, packagesAreSockets);
    QFETCH(int, expected);
    // The -1 stands in for an empty optional. It cannot be confused with a count, which is never
    // negative.
    QCOMPARE(CountPackageCores(TestDataPath(tree), packagesAreSockets).value_or(-1), expected);
}

void TestSystemFacts::physicalCoreCpus_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<std::vector<int>>("allowed"); // empty: every processor
    QTest::addColumn<std::vector<int>>("expected");
    const std::vector<int> all;
    QTest::newRow("SMT siblings side by side")
        << QStringLiteral("sysfs-4cores-smt") << all << std::vector<int>{0, 2, 4, 6};
    // A process limited to some processors gets the lowest of each core that it may use.
    QTest::newRow("SMT siblings side by side, some first threads not allowed")
        << QStringLiteral("sysfs-4cores-smt") << std::vector<int>{1, 3, 4, 6, 7}
        << std::vector<int>{1, 3, 4, 6};
    QTest::newRow("SMT siblings side by side, two cores not allowed")
        << QStringLiteral("sysfs-4cores-smt") << std::vector<int>{2, 3, 7}
        << std::vector<int>{2, 7};
    // Processors must be taken in numeric order. In text order cpu10 comes before cpu2, and a
    // second thread could be met before the first one of its core.
    QTest::newRow("SMT siblings apart, cpu10 after cpu9")
        << QStringLiteral("sysfs-6cores-smt") << all << std::vector<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("two sockets with equal core ids, an offline processor")
        << QStringLiteral("sysfs-two-packages") << all << std::vector<int>{0, 1, 4, 5, 6, 7};
    QTest::newRow("ARM clusters with core ids again from 0")
        << QStringLiteral("sysfs-arm-clusters") << all << std::vector<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("no topology") << QStringLiteral("sysfs-no-topology") << all
                                 << std::vector<int>{};
}

void TestSystemFacts::physicalCoreCpus()
{
    QFETCH(QString, tree);
    QFETCH(std::vector<int>, allowed);
    QFETCH(std::vector<int>, expected);
    QCOMPARE(PhysicalCoreCpus(TestDataPath(tree), allowed), expected);
}

void TestSystemFacts::cpuInfo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<bool>("namesSocket");
    QTest::addColumn<QStringList>("coreNames");
    QTest::newRow("32-bit ARM kernel with a model name")
        << ReadTestData(QStringLiteral("system-arm/proc/cpuinfo"))
        << QStringLiteral("ARMv7 Processor rev 3 (v7l)") << false << QStringList();
    QTest::newRow("arm64 kernel: part numbers of little and big cores")
        << ReadTestData(QStringLiteral("system-arm64/proc/cpuinfo")) << QString() << false
        << QStringList{QStringLiteral("ARM Cortex-A55"), QStringLiteral("ARM Cortex-A76")};
    QTest::newRow("x86 kernel states sockets")
        << ReadTestData(QStringLiteral("system-x86-two-sockets/proc/cpuinfo"))
        << QStringLiteral("Intel(R) Xeon(R) Gold 5118 CPU @ 2.30GHz") << true << QStringList();
    // Processor 1 names no implementer. If 0x41 were carried over from processor 0, part 0xd08
    // would be looked up as an ARM core and could add a second name; the list must hold the third
    // processor's name alone.
    QTest::newRow("unknown part skipped; an implementer stays with its processor")
        << QByteArray("processor\t: 0\nCPU implementer\t: 0x41\nCPU part\t: 0xfff\n\n"
                      "processor\t: 1\nCPU part\t: 0xd08\n\n"
                      "processor\t: 2\nCPU implementer\t: 0x61\nCPU part\t: 0x023\n")
        << QString() << false << QStringList{QStringLiteral("Apple M1 Firestorm")};
    QTest::newRow("empty") << QByteArray() << QString() << false << QStringList();
}

void TestSystemFacts::cpuInfo()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, modelName);
    QFETCH(bool, namesSocket);
    QFETCH(QStringList, coreNames);
    QTemporaryDir root;
    // ReadCpuInfo takes a path, so each row's bytes go through a real file. The row "empty" thus
    // tests a file without content, not a missing one.
    QVERIFY(root.isValid());
    const QString path = root.filePath(QStringLiteral("cpuinfo"));
    QVERIFY(WriteFile(path, content));
    const CpuInfo info = ReadCpuInfo(path);
    QCOMPARE(info.ModelName, modelName);
    QCOMPARE(info.NamesSocket, namesSocket);
    QCOMPARE(info.CoreNames, coreNames);
}

void TestSystemFacts::deviceTreeModel_data()
{
    QTest::addColumn<QByteArray>("procModel"); // null: no file
    QTest::addColumn<QByteArray>("firmwareModel");
    QTest::addColumn<QString>("expected");
    // QByteArrayLiteral takes its length from the literal, so the text after the embedded NUL
    // reaches the file. A QByteArray built from a plain char pointer would end at the NUL and
    // leave nothing to cut off.
    QTest::newRow("firmware path, up to the NUL")
        << QByteArray() << QByteArrayLiteral("Radxa ROCK 5 Model B\0junk")
        << QStringLiteral("Radxa ROCK 5 Model B");
    QTest::newRow("proc path first") << QByteArrayLiteral("Board A\0")
                                     << QByteArrayLiteral("Board B\0") << QStringLiteral("Board A");
    QTest::newRow("no NUL") << QByteArrayLiteral("Board C") << QByteArray()
                            << QStringLiteral("Board C");
    QTest::newRow("no device tree") << QByteArray() << QByteArray() << QString();
}

void TestSystemFacts::deviceTreeModel()
{
    QFETCH(QByteArray, procModel);
    QFETCH(QByteArray, firmwareModel);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // isNull, not isEmpty, decides whether a file is written: a default-constructed QByteArray
    // means that the path does not exist. WriteFile has to create the directories in between, as
    // the temporary root starts out empty.
    if (!procModel.isNull())
        QVERIFY(WriteFile(root.filePath(QStringLiteral("proc/device-tree/model")), procModel));
    if (!firmwareModel.isNull())
        QVERIFY(WriteFile(root.filePath(QStringLiteral("sys/firmware/devicetree/base/model")),
                          firmwareModel));
    QCOMPARE(ReadDeviceTreeModel(root.path()), expected);
}

void TestSystemFacts::readFromFixtureTree_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("kernelRelease");
    QTest::addColumn<quint32>("measuredMhz");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<quint32>("build");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("normFreq");
    QTest::addColumn<int>("cores");
    QTest::addColumn<QString>("banner");
    // "v7l+" does not begin with a digit, so the build is the patch level 21. The measured 1799
    // MHz is 1 below the next hundred and becomes 1800.
    QTest::newRow("32-bit Raspberry Pi OS")
        << QStringLiteral("system-arm") << QStringLiteral("6.1.21-v7l+") << 1799u
        << QStringLiteral("Raspbian GNU/Linux 11 (bullseye)") << 21u
        << QStringLiteral("ARMv7 Processor rev 3 (v7l)") << 1800u << 4
        << QStringLiteral(
               " Raspbian GNU/Linux 11 (bullseye), Build 21, SP(0)\r\n ARMv7 Processor "
               "rev 3 (v7l)\r\n Tats\u00e4chlicher Takt 1800 MHz, 4 Physikalische Kerne");
    // Nothing measured: the clock is cpufreq's, and three clusters reported as packages make
    // one socket of eight cores.
    QTest::newRow("arm64 board with big and little cores")
        << QStringLiteral("system-arm64") << QStringLiteral("6.1.0-28-arm64") << 0u
        << QStringLiteral("Debian GNU/Linux 12 (bookworm)") << 28u
        << QStringLiteral("ARM Cortex-A55 + ARM Cortex-A76") << 1800u << 8
        << QStringLiteral(" Debian GNU/Linux 12 (bookworm), Build 28, SP(0)\r\n ARM Cortex-A55 + "
                          "ARM Cortex-A76\r\n Tats\u00e4chlicher Takt 1800 MHz, 8 Physikalische "
                          "Kerne");
    // The cpuinfo of this tree names sockets, so packages count as sockets and the 2 cores are
    // those of one. An absent product name is no error: the banner starts with " ," and the other
    // facts are still filled in.
    QTest::newRow("x86 server with two sockets counts one")
        << QStringLiteral("system-x86-two-sockets") << QStringLiteral("6.1.0-18-amd64") << 2300u
        << QString() << 18u << QStringLiteral("Intel(R) Xeon(R) Gold 5118 CPU @ 2.30GHz") << 2300u
        << 2
        << QStringLiteral(" , Build 18, SP(0)\r\n Intel(R) Xeon(R) Gold 5118 CPU @ 2.30GHz\r\n "
                          "Tats\u00e4chlicher Takt 2300 MHz, 2 Physikalische Kerne");
}

void TestSystemFacts::readFromFixtureTree()
{
    QFETCH(QString, tree);
    QFETCH(QString, kernelRelease);
    QFETCH(quint32, measuredMhz);
    QFETCH(QString, productName);
    QFETCH(quint32, build);
    QFETCH(QString, name);
    QFETCH(quint32, normFreq);
    QFETCH(int, cores);
    QFETCH(QString, banner);
    SystemSources sources;
    sources.Root = TestDataPath(tree);
    sources.KernelRelease = kernelRelease;
    sources.ClockMhz = measuredMhz;
    // No row expects 9, so a reader that preferred the CPUID count to the topology files, or
    // failed to find them, would show at once.
    sources.CpuIdCores = 9;

    const SystemFacts facts = ReadSystemFacts(sources);
    QCOMPARE(facts.ProductName, productName);
    QCOMPARE(facts.VersionBuild, build);
    QCOMPARE(facts.ServicePackVersion, 0u);
    QCOMPARE(facts.Name, name);
    QCOMPARE(facts.NormFreq, normFreq);
    // The field is 8 bits wide and the column an int; QCOMPARE wants both sides of one type, and
    // the braces permit only a widening conversion.
    QCOMPARE(int{facts.PhysicalCore}, cores);
    QCOMPARE(FormatSystemInfo(facts), banner);
}

void TestSystemFacts::processorName_data()
{
    QTest::addColumn<std::optional<QString>>("brand");
    QTest::addColumn<QByteArray>("cpuinfo");
    QTest::addColumn<QByteArray>("deviceTreeModel"); // null: no device tree
    QTest::addColumn<QString>("expected");
    const QByteArray armv7 = ReadTestData(QStringLiteral("system-arm/proc/cpuinfo"));
    const QByteArray arm64 = ReadTestData(QStringLiteral("system-arm64/proc/cpuinfo"));
    const QByteArray unknownCore("processor\t: 0\nCPU implementer\t: 0x41\nCPU part\t: 0xfff\n");
    const QByteArray board = QByteArrayLiteral("Pine64 Quartz64 Model A\0");
    // Cleaning belongs to the banner; the fact keeps the processor's own padding.
    QTest::newRow("brand string wins, as reported")
        << std::optional<QString>(QStringLiteral("  AMD EPYC   ")) << armv7 << board
        << QStringLiteral("  AMD EPYC   ");
    QTest::newRow("blank brand string: the kernel's model name")
        << std::optional<QString>(QStringLiteral("   ")) << armv7 << board
        << QStringLiteral("ARMv7 Processor rev 3 (v7l)");
    QTest::newRow("no brand string: the kernel's model name")
        << std::optional<QString>() << armv7 << QByteArray()
        << QStringLiteral("ARMv7 Processor rev 3 (v7l)");
    QTest::newRow("no model name: the cores' names")
        << std::optional<QString>() << arm64 << board
        << QStringLiteral("ARM Cortex-A55 + ARM Cortex-A76");
    QTest::newRow("unknown core: the board's name")
        << std::optional<QString>() << unknownCore << board
        << QStringLiteral("Pine64 Quartz64 Model A");
    QTest::newRow("blank board name") << std::optional<QString>() << unknownCore
                                      << QByteArrayLiteral(" \t\0") << QStringLiteral("Unknown");
    // No cpuinfo file is written here, so the 60 characters come from the board's name; the limit
    // holds for that source too.
    QTest::newRow("at most 48 characters")
        << std::optional<QString>() << QByteArray() << QByteArray(60, 'x') << QString(48, u'x');
    QTest::newRow("nothing") << std::optional<QString>() << QByteArray() << QByteArray()
                             << QStringLiteral("Unknown");
}

void TestSystemFacts::processorName()
{
    QFETCH(std::optional<QString>, brand);
    QFETCH(QByteArray, cpuinfo);
    QFETCH(QByteArray, deviceTreeModel);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // An empty cpuinfo means no file, while the device-tree model below is left out only when
    // null. No row needs an empty cpuinfo file, which the cpuInfo test covers.
    if (!cpuinfo.isEmpty())
        QVERIFY(WriteFile(root.filePath(QStringLiteral("proc/cpuinfo")), cpuinfo));
    if (!deviceTreeModel.isNull())
        QVERIFY(
            WriteFile(root.filePath(QStringLiteral("proc/device-tree/model")), deviceTreeModel));
    SystemSources sources;
    sources.Root = root.path();
    sources.BrandString = brand;
    QCOMPARE(ReadSystemFacts(sources).Name, expected);
}

void TestSystemFacts::clockFromKernel_data()
{
    QTest::addColumn<quint32>("measuredMhz");
    QTest::addColumn<QByteArray>("maxFreq"); // kHz; null: no file
    QTest::addColumn<QByteArray>("curFreq");
    QTest::addColumn<quint32>("expected");
    // ClockMhz 0 means that nothing was measured; any other value keeps the kernel's files out.
    // The measurement is still normalised: 2394 becomes 2390, although the files offer 1800 and
    // 408 MHz.
    QTest::newRow("a measured clock wins")
        << 2394u << QByteArray("1800000\n") << QByteArray("408000\n") << 2390u;
    QTest::newRow("the maximum before the current clock")
        << 0u << QByteArray("1800000\n") << QByteArray("408000\n") << 1800u;
    QTest::newRow("kHz rounded to MHz, then normalised")
        << 0u << QByteArray("2399500\n") << QByteArray() << 2400u;
    // 1415999 kHz is rounded to 1416 MHz, which is 4 below 1420 and 16 above 1400.
    QTest::newRow("normalised like a measurement")
        << 0u << QByteArray("1415999\n") << QByteArray() << 1420u;
    // Text that is no number and a maximum of 0 both count as no maximum, and the current clock
    // takes over: 1512 becomes 1520, and in the next row 408 becomes 400.
    QTest::newRow("an unreadable maximum: the current clock")
        << 0u << QByteArray("n/a\n") << QByteArray("1512000\n") << 1520u;
    QTest::newRow("a zero maximum: the current clock")
        << 0u << QByteArray("0\n") << QByteArray("408000\n") << 400u;
    // A number beyond the 32-bit range must be refused, not cut to its low bits. With no current
    // clock to turn to, 0 remains.
    QTest::newRow("too large for 32 bits")
        << 0u << QByteArray("99999999999999999\n") << QByteArray() << 0u;
    QTest::newRow("no cpufreq") << 0u << QByteArray() << QByteArray() << 0u;
}

void TestSystemFacts::clockFromKernel()
{
    QFETCH(quint32, measuredMhz);
    QFETCH(QByteArray, maxFreq);
    QFETCH(QByteArray, curFreq);
    QFETCH(quint32, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir cpufreq(root.filePath(QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq")));
    if (!maxFreq.isNull())
        QVERIFY(WriteFile(cpufreq.filePath(QStringLiteral("cpuinfo_max_freq")), maxFreq));
    if (!curFreq.isNull())
        QVERIFY(WriteFile(cpufreq.filePath(QStringLiteral("scaling_cur_freq")), curFreq));
    SystemSources sources;
    sources.Root = root.path();
    sources.ClockMhz = measuredMhz;
    QCOMPARE(ReadSystemFacts(sources).NormFreq, expected);
}

void TestSystemFacts::coreCountFallbackAndClamp()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    SystemSources sources;
    sources.Root = root.path();
    sources.CpuIdCores = 3;
    // The root is still empty, so there is no topology to count and the CPUID value is used.
    QCOMPARE(ReadSystemFacts(sources).PhysicalCore, quint8{3});

    // 256 cores in one package are one too many for the 8-bit field.
    const QDir cpuDir(root.filePath(QStringLiteral("sys/devices/system/cpu")));
    // All processors share package 0 and each has a core id of its own, which makes 256 distinct
    // cores whether or not packages count as sockets.
    for (int cpu = 0; cpu < 256; ++cpu) {
        const QString topology = cpuDir.filePath(QStringLiteral("cpu%1/topology/").arg(cpu));
        QVERIFY(WriteFile(topology + QStringLiteral("physical_package_id"), "0\n"));
        QVERIFY(WriteFile(topology + QStringLiteral("core_id"), QByteArray::number(cpu) + '\n'));
    }
    // Plain conversion to 8 bits would turn 256 into 0. CpuIdCores is still 3, so a fallback taken
    // by mistake would also be told from the limit of 255.
    QCOMPARE(ReadSystemFacts(sources).PhysicalCore, quint8{255});
}

void TestSystemFacts::fallbacksWhenNothingCanBeRead()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    SystemSources sources;
    sources.Root = root.path();
    // Only Root is set. Build 0 shows that an absent kernel release is not replaced by that of the
    // running kernel, and the core count falls back to 1, not 0.
    const SystemFacts facts = ReadSystemFacts(sources);
    QCOMPARE(facts.ProductName, QString());
    QCOMPARE(facts.VersionBuild, 0u);
    QCOMPARE(facts.ServicePackVersion, 0u);
    QCOMPARE(facts.Name, QStringLiteral("Unknown"));
    QCOMPARE(facts.NormFreq, 0u);
    QCOMPARE(facts.PhysicalCore, quint8{1});
}

void TestSystemFacts::thisMachineAgreesWithKernel()
{
    QFile release(QStringLiteral("/proc/sys/kernel/osrelease"));
    QVERIFY(release.open(QIODevice::ReadOnly));
    // The kernel ends the file with a line feed, which must go before the comparison.
    QCOMPARE(RunningKernelRelease(), QString::fromLocal8Bit(release.readAll().trimmed()));

    // Called without an argument, the reader takes its sources from the machine itself.
    const SystemFacts facts = ReadSystemFacts();
    // x86 kernels state the cores per package in /proc/cpuinfo. (The model name there need not be
    // the brand string: a paravirtualised kernel may be told another one than user space.)
    const QString cpuCores = CpuInfoField(QStringLiteral("cpu cores"));
    // ARM kernels, for example, have no such line. The release comparison above has already been
    // made by then, so a skip loses only the core count.
    if (cpuCores.isEmpty())
        QSKIP("the kernel does not state cores per package here");
    QCOMPARE(QString::number(facts.PhysicalCore), cpuCores);
}

void TestSystemFacts::clockAgreesWithLongMeasurement()
{
#if defined(__x86_64__) || defined(__i386__)
    if (!CpuIdHasTsc()) {
        // Without a time-stamp counter the measurement must report 0, the value that makes
        // ReadSystemFacts turn to the kernel's clock files.
        QCOMPARE(MeasureTscClockMhz(), 0u);
        return;
    }
    // A plain measurement over one window ten times as long as the whole quick one.
    const auto raw = [] {
        timespec now{};
        // The raw clock is not slewed by time synchronisation, which would otherwise shift the
        // reference.
        clock_gettime(CLOCK_MONOTONIC_RAW, &now);
        return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    };
    const double startNs = raw();
    // At both ends the clock is read first and the counter right after it, so the small delay
    // between the two reads largely cancels out.
    const unsigned long long startCycles = __rdtsc();
    double elapsedNs = 0;
    while (elapsedNs < 200e6)
        elapsedNs = raw() - startNs;
    // Cycles per nanosecond times 1000 are MHz: 480,000,000 cycles in 200,000,000 ns give 2400.
    // The counter values are subtracted as integers before the conversion to double, so no digits
    // are lost.
    const double referenceMhz = double(__rdtsc() - startCycles) * 1000.0 / elapsedNs;

    // Kept as a double, so that the difference below can be negative; in unsigned arithmetic a
    // result slightly too low would wrap to a huge number.
    const double measured = MeasureTscClockMhz();
    // The tolerance is 0.2 percent plus 1 MHz, the latter for a result in whole MHz. At 2400 MHz
    // that allows 5.8 MHz to either side.
    QVERIFY2(qAbs(measured - referenceMhz) <= referenceMhz * 0.002 + 1.0,
             qPrintable(QStringLiteral("%1 MHz against %2 MHz").arg(measured).arg(referenceMhz)));
#else
    QSKIP("only x86 processors have a time-stamp counter to measure");
#endif
}

QTEST_GUILESS_MAIN(TestSystemFacts)
#include "tst_systemfacts.moc"
