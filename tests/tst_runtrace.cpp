#include "cli/CliOptions.h"
#include "env/AllowedCpus.h"
#include "tests/HeadlessEnvironment.h"
#include "tests/InProcessCli.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <sys/resource.h>

#include <atomic>
#include <csignal>

// nolvak-cli's --trace file: in-process runs whose workers take their time, and the program itself
// for what only a process shows (a kill, a file that stops taking rows).
class TestRunTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsOfARun();
    void fieldsFromTheMachineTree_data();
    void fieldsFromTheMachineTree();
    void unopenableFileIsAnErrorBeforeTheRun_data();
    void unopenableFileIsAnErrorBeforeTheRun();
    void killedRunKeepsItsRows();
    void writeFailureReportedOnce();

private:
    // The program's without a display; it runs with --no-history, and finds no database to read
    // in a folder of the test's own, which would take room that a size limit leaves no more.
    QProcessEnvironment programEnvironment() const;
    QTemporaryDir m_dir;
};

namespace {

const QString OneWorkerHeader = QStringLiteral(
    "seconds,worker1_cpu,worker1_mhz,worker1_cpu_share,worker1_progress,temperature_c,"
    "throttle_events,power");

void Spin(std::chrono::milliseconds span, const PiEngine &engine)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < span.count() && !engine.StopFlag) {
    }
}

// A computation that keeps its processor busy for span and is half done halfway through; the
// digits come from an engine of its own, so that the slot's engine shows only these marks.
WorkerSlot::Compute Paced(std::chrono::milliseconds span)
{
    return [span](PiEngine &engine, std::int32_t n, std::string &digits) {
        Spin(span / 2, engine);
        engine.PassesDone = (n + 1) / 2;
        Spin(span / 2, engine);
        engine.PassesDone = n + 1;
        PiEngine own;
        own.ComputePi(n, digits);
    };
}

// The file's rows after the header, each split into its fields; the header is checked first.
QList<QStringList> Rows(const QString &fileName, const QString &header)
{
    const QStringList lines =
        QString::fromUtf8(ReadFile(fileName)).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.constFirst() != header)
        return {};
    QList<QStringList> rows;
    for (const QString &line : lines.sliced(1))
        rows << line.split(u',');
    return rows;
}

bool IsDecimal(const QString &field, int decimals)
{
    return QRegularExpression(QStringLiteral("^\\d+\\.\\d{%1}$").arg(decimals))
        .match(field)
        .hasMatch();
}

} // namespace

// Every run stores its results: in a folder of the test's own, not in the user's database.
void TestRunTrace::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
}

QProcessEnvironment TestRunTrace::programEnvironment() const
{
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       m_dir.filePath(QStringLiteral("program-data")));
    return environment;
}

void TestRunTrace::rowsOfARun()
{
    const QString file = m_dir.filePath(QStringLiteral("run.csv"));
    const CliOutcome outcome =
        RunCli({QStringLiteral("-w"), QStringLiteral("1"), QStringLiteral("--trace"), file},
               Paced(std::chrono::milliseconds(1600)));
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err, QString());
    const QList<QStringList> rows = Rows(file, OneWorkerHeader);
    // From before the run to after it: a row each half second and a last one.
    QVERIFY2(rows.size() >= 5, qPrintable(QString::fromUtf8(ReadFile(file))));
    QCOMPARE(rows.constFirst().constFirst(), QStringLiteral("0.000"));
    QVERIFY2(rows.constFirst()[1].isEmpty(), "the first row comes before the run");
    const std::vector<int> allowed = AllowedCpus();
    double previousSeconds = -1;
    double previousProgress = 0;
    bool sawShare = false;
    bool sawHalfDone = false;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const QStringList &row = rows[k];
        const QString text = row.join(u',');
        QCOMPARE(row.size(), 8);
        QVERIFY2(IsDecimal(row[0], 3), qPrintable(text));
        const double seconds = row[0].toDouble();
        QVERIFY2(seconds > previousSeconds, qPrintable(text));
        // The timer's rows; the last is taken as the run ends.
        if (k > 0 && k + 1 < rows.size())
            QVERIFY2(seconds - previousSeconds >= 0.45 && seconds - previousSeconds <= 1.0,
                     qPrintable(text));
        previousSeconds = seconds;

        const QString &cpu = row[1];
        if (cpu.isEmpty()) {
            // Between runs every field of the worker is empty.
            QCOMPARE(row.mid(2, 3), QStringList(3));
            continue;
        }
        QVERIFY2(std::ranges::find(allowed, cpu.toInt()) != allowed.end(), qPrintable(text));
        const QString &share = row[3];
        if (!share.isEmpty()) {
            QVERIFY2(IsDecimal(share, 3) && share.toDouble() <= 1.0, qPrintable(text));
            sawShare = true;
        }
        QVERIFY2(IsDecimal(row[4], 3), qPrintable(text));
        const double progress = row[4].toDouble();
        QVERIFY2(progress <= 1.0, qPrintable(text));
        QVERIFY2(progress >= previousProgress, qPrintable(text));
        sawHalfDone = sawHalfDone || row[4] == QStringLiteral("0.500");
        previousProgress = progress;
    }
    QVERIFY(sawShare);
    QVERIFY(sawHalfDone);
    QVERIFY2(rows.constLast()[1].isEmpty(), "the last row comes after the last run");
}

void TestRunTrace::fieldsFromTheMachineTree_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("machineFields"); // temperature, throttle events, power
    QTest::addColumn<QString>("cpu");               // empty: wherever the scheduler put it
    QTest::addColumn<QString>("mhz");
    // Its fast core, CPU 0, at 1.3 GHz; the throttle counters do not move.
    QTest::newRow("laptop on battery")
        << "conditions-intel-laptop" << QStringList{"95.6", "0", "battery"} << "0"
        << "1300";
    // No cpufreq, no sensor, no throttle counters, no power supply: nothing made up.
    QTest::newRow("virtual machine")
        << "conditions-vm" << QStringList{"", "", ""} << QString() << QString();
}

void TestRunTrace::fieldsFromTheMachineTree()
{
    QFETCH(QString, tree);
    QFETCH(QStringList, machineFields);
    QFETCH(QString, cpu);
    QFETCH(QString, mhz);
    const QString file = m_dir.filePath(tree + QStringLiteral(".csv"));
    const CliOutcome outcome =
        RunCli({QStringLiteral("-w"), QStringLiteral("1"), QStringLiteral("--trace"), file,
                QStringLiteral("--no-history")},
               Paced(std::chrono::milliseconds(700)), {}, TestDataPath(tree));
    QCOMPARE(outcome.status, 0);
    const QList<QStringList> rows = Rows(file, OneWorkerHeader);
    QVERIFY2(rows.size() >= 3, qPrintable(QString::fromUtf8(ReadFile(file))));
    bool sawWorker = false;
    for (const QStringList &row : rows) {
        QCOMPARE(row.mid(5), machineFields);
        if (row[1].isEmpty())
            continue;
        sawWorker = true;
        if (!cpu.isEmpty())
            QCOMPARE(row[1], cpu);
        QCOMPARE(row[2], mhz);
    }
    QVERIFY(sawWorker);
}

void TestRunTrace::unopenableFileIsAnErrorBeforeTheRun_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder")
        << m_dir.filePath(QStringLiteral("missing/trace.csv")) << "no such file or directory";
    QTest::newRow("a folder") << m_dir.path() << "is a directory";
    // Opens, but takes not even the header.
    QTest::newRow("full device") << "/dev/full"
                                 << "no space left on device";
}

void TestRunTrace::unopenableFileIsAnErrorBeforeTheRun()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    std::atomic<bool> ran{false};
    const CliOutcome outcome =
        RunCli({QStringLiteral("-w"), QStringLiteral("1"), QStringLiteral("--trace"), file},
               [&ran](PiEngine &engine, std::int32_t n, std::string &digits) {
                   ran = true;
                   engine.ComputePi(n, digits);
               });
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err,
             QStringLiteral("nolvak-cli: cannot open trace file '%1': %2\n").arg(file, reason));
    QVERIFY(!ran);
}

// Each row reaches the file as it is taken: a run killed mid-way leaves the rows before.
void TestRunTrace::killedRunKeepsItsRows()
{
    const QString file = m_dir.filePath(QStringLiteral("killed.csv"));
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.start(QStringLiteral(NOLVAK_CLI_EXECUTABLE),
                  {QStringLiteral("-w"), QStringLiteral("1"), QStringLiteral("-d"),
                   QStringLiteral("1M"), QStringLiteral("--no-history"), QStringLiteral("--trace"),
                   file});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(Rows(file, OneWorkerHeader).size() >= 3, 10'000);
    process.kill();
    QVERIFY(process.waitForFinished());
    const QList<QStringList> rows = Rows(file, OneWorkerHeader);
    QVERIFY(rows.size() >= 3);
    QCOMPARE(rows.constLast().size(), 8);
    QVERIFY(!rows[1][1].isEmpty()); // the worker was under way
}

// A file that stops taking rows mid-run (here at the size limit of the process) costs one line on
// standard error; the run and its report go on.
void TestRunTrace::writeFailureReportedOnce()
{
    const QString file = m_dir.filePath(QStringLiteral("limited.csv"));
    const auto limit = static_cast<rlim_t>(OneWorkerHeader.size() + 1);
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.setChildProcessModifier([limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
    });
    process.start(QStringLiteral(NOLVAK_CLI_EXECUTABLE),
                  {QStringLiteral("-w"), QStringLiteral("1"), QStringLiteral("-d"),
                   QStringLiteral("32K"), QStringLiteral("-r"), QStringLiteral("2"),
                   QStringLiteral("--no-history"), QStringLiteral("--trace"), file});
    QVERIFY(process.waitForStarted());
    QVERIFY(process.waitForFinished(120'000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(err, QStringLiteral("nolvak-cli: cannot write trace file '%1': file too large; the "
                                 "run goes on without it\n")
                      .arg(file));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("\nmean time: ")), qPrintable(out));
    QVERIFY(QString::fromUtf8(ReadFile(file)).startsWith(OneWorkerHeader + u'\n'));
}

QTEST_GUILESS_MAIN(TestRunTrace)
#include "tst_runtrace.moc"
