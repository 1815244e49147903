/*
 * Starts the built nolvak-cli executable as a child process and checks what a caller sees of it:
 * exit status, standard output, standard error and the stored results. Small helpers start a
 * process, wait for its normal end and collect its streams; exit codes are read only after that
 * wait. Tables of rows feed the tests that repeat one check with other arguments. The test class
 * owns one temporary data folder for the stored results, and the history tests each take a fresh
 * one because they depend on exactly what is stored. The compare test builds its input by editing
 * a checked-in JSON document.
 */
#include "tests/HeadlessEnvironment.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <csignal>

// The nolvak-cli program as a process, without a display or a session bus.
class TestCliProcess : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in the order of declaration, initTestCase before the others. A slot
    // ending in _data fills the table for the slot of the same name, which then runs once per row.
    void initTestCase();
    void optionTable_data();
    void optionTable();
    void jsonFieldByField();
    void signalMidRun_data();
    void signalMidRun();
    void pipedOutputHasNoControlCharacters();
    void unwritableOutputEndsWithStatusOne_data();
    void unwritableOutputEndsWithStatusOne();
    void historyOfTwoRuns();
    void historyWithoutItsDatabase_data();
    void historyWithoutItsDatabase();
    void compareRanksAndRefuses();

private:
    // QTemporaryDir removes its folder when destroyed, so as a member it outlasts the test
    // functions that store results in it.
    QTemporaryDir m_dataHome;
};

namespace {

// Above the largest int, 2147483647, so JSON checks compare it as a double, which holds it
// exactly. The refusal message expected in compareRanksAndRefuses() spells out the same number.
constexpr quint32 Crc8K = 2'940'059'114u;

// QVERIFY leaves a function with a plain return, so this helper and Finish() must be void. A
// failure marks the running test as failed but returns only from the helper.
void Start(QProcess &process, const QStringList &arguments,
           const QProcessEnvironment &environment = HeadlessEnvironment())
{
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NOLVAK_CLI_EXECUTABLE), arguments);
    QVERIFY(process.waitForStarted());
}

// The limit is generous because it covers whole calculations; signalMidRun() passes a shorter one
// to show that a run was cut short.
void Finish(QProcess &process, int timeoutMs = 120'000)
{
    QVERIFY2(process.waitForFinished(timeoutMs), "nolvak-cli did not end");
    // A process killed by a signal counts as CrashExit, so this also demands that nolvak-cli ends
    // itself after SIGINT or SIGTERM instead of dying from it.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
}

// What one nolvak-cli process wrote and ended with.
struct Outcome
{
    int status = -1;
    QString out;
    QString err;
};

// The result goes through a reference because the checks inside force a void return. The whole
// struct is overwritten, so a test can use one Outcome for several calls in a row.
void RunCli(Outcome &outcome, const QStringList &arguments,
            const QProcessEnvironment &environment = HeadlessEnvironment())
{
    QProcess process;
    Start(process, arguments, environment);
    Finish(process);
    outcome = {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
               QString::fromUtf8(process.readAllStandardError())};
}

// This process's environment with a results database of its own in dataHome.
QProcessEnvironment WithDataHome(const QTemporaryDir &dataHome)
{
    QProcessEnvironment environment = HeadlessEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    return environment;
}

// Skipping empty parts drops the empty piece after the final newline, so "a\nb\n" gives two lines.
// Blank lines in between vanish too and are not counted.
QStringList Lines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// node with the value at path ("runs.0.results.1.crc32") replaced.
QJsonValue Edited(QJsonValue node, QStringList path, const QJsonValue &value)
{
    // Works down one key per call and rebuilds the containers on the way back, since JSON values
    // are copies. For "runs.1.results.0.crc32" it goes through object, array, object, array and
    // object, and the last call, with an empty path, puts in the value.
    const QString key = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // The index must already exist in the array: this replaces elements and does not append.
        // In an object, by contrast, a missing key is created.
        array[key.toInt()] = path.isEmpty() ? value : Edited(array[key.toInt()], path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    object[key] = path.isEmpty() ? value : Edited(object[key], path, value);
    return object;
}

QJsonObject With(const QJsonObject &document, const QString &path, const QJsonValue &value)
{
    return Edited(document, path.split(u'.'), value).toObject();
}

// The checked-in document of a real run, comparable, of host, each time factor times as long.
QJsonObject MachineDocument(const QString &host, double factor)
{
    QJsonObject document =
        QJsonDocument::fromJson(ReadTestData(QStringLiteral("documents/nolvak-cli-8k.json")))
            .object();
    document = With(document, QStringLiteral("host"), host);
    // An empty list of reasons makes the document count as comparable, whatever the recorded run
    // had in it.
    document = With(document, QStringLiteral("not_comparable"), QJsonArray());
    // This is a copy from before the times are edited, so the loop reads the original seconds
    // while document is replaced step by step, and each time is multiplied just once.
    const QJsonArray runs = document[QStringLiteral("runs")].toArray();
    // The number of runs comes from the document, but two workers per run are taken for granted; a
    // replacement test document needs two results in each run.
    for (qsizetype run = 0; run < runs.size(); ++run)
        for (qsizetype worker = 0; worker < 2; ++worker) {
            const QString seconds =
                QStringLiteral("runs.%1.results.%2.seconds").arg(run).arg(worker);
            const double before =
                runs[run][QStringLiteral("results")][worker][QStringLiteral("seconds")].toDouble();
            document = With(document, seconds, before * factor);
        }
    // The summary holds its own mean, which does not follow from the edited results by itself and
    // so gets the same factor.
    const double mean =
        document[QStringLiteral("summary")][QStringLiteral("mean_seconds")].toDouble();
    return With(document, QStringLiteral("summary.mean_seconds"), mean * factor);
}

} // namespace

// Every run stores its results: in a folder of the test's own, not in the user's database.
void TestCliProcess::initTestCase()
{
    QVERIFY(m_dataHome.isValid());
    // Set once before the other tests start, as a changed environment only reaches processes
    // started later.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome.path()));
}

void TestCliProcess::optionTable_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output"); // on standard output, or for status 1 on standard error
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0
                          << QStringLiteral("--duration <TIME>");
    QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                             << QStringLiteral("nolvak-cli 1.01\n");
    QTest::newRow("one 8K worker, quiet")
        << QStringList{QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("1")} << 0
        << QStringLiteral("mean time: ");
    // The newlines around the expected text tie it to a whole line, so a longer kernel name that
    // starts with "portable" would not pass.
    QTest::newRow("portable kernel")
        << QStringList{QStringLiteral("--kernel"), QStringLiteral("portable"),
                       QStringLiteral("-w1")}
        << 0 << QStringLiteral("\nkernel: portable\n");
    // With 100 digits the result is reported as unchecked, and that alone is no failure: the
    // status stays 0.
    QTest::newRow("other count, one worker")
        << QStringList{QStringLiteral("-d"), QStringLiteral("100"), QStringLiteral("-w"),
                       QStringLiteral("1")}
        << 0 << QStringLiteral(", unchecked, cpu ");
    // Status 3 is a run that took place with a failed worker, so its text is looked for on
    // standard output, unlike the usage errors with status 1.
    QTest::newRow("too many digits")
        << QStringList{QStringLiteral("-d"), QStringLiteral("999999999"), QStringLiteral("-w1")}
        << 3 << QStringLiteral("worker 1: failed, too many digits");
    QTest::newRow("bad count") << QStringList{QStringLiteral("--digits=2K")} << 1
                               << QStringLiteral("--digits '2K'");
    QTest::newRow("bad workers") << QStringList{QStringLiteral("-w"), QStringLiteral("0")} << 1
                                 << QStringLiteral("--workers '0'");
    QTest::newRow("bad kernel") << QStringList{QStringLiteral("--kernel"), QStringLiteral("x87")}
                                << 1 << QStringLiteral("--kernel 'x87'");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--colour")} << 1 << QStringLiteral("'colour'");
    // Runs too short to be judged disturbed, so that a loaded machine still counts some.
    QTest::newRow("scaling, quiet")
        << QStringList{QStringLiteral("--scaling"), QStringLiteral("-d"), QStringLiteral("100"),
                       QStringLiteral("-q"), QStringLiteral("--no-history")}
        << 0 << QStringLiteral("mean time: ");
    QTest::newRow("scaling of a worker count")
        << QStringList{QStringLiteral("--scaling"), QStringLiteral("-w"), QStringLiteral("2")} << 1
        << QStringLiteral("--workers does not go with --scaling");
    // Counts on the test machine having fewer than 1024 cores to pin to.
    QTest::newRow("pin beyond the cores")
        << QStringList{QStringLiteral("--pin"), QStringLiteral("-w"), QStringLiteral("1024")} << 1
        << QStringLiteral("--pin: 1024 workers");
}

void TestCliProcess::optionTable()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, output);
    QProcess process;
    Start(process, arguments);
    Finish(process);
    QCOMPARE(process.exitCode(), status);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // A usage error leaves standard output empty, so a script never takes it for results. One
    // newline in total, together with the required ending, means exactly one error line, with the
    // program's name in front and the hint to --help behind.
    if (status == 1) {
        QCOMPARE(out, QString());
        QCOMPARE(err.count(u'\n'), 1);
        QVERIFY2(err.contains(output), qPrintable(err));
        QVERIFY2(err.startsWith(QStringLiteral("nolvak-cli: ")) &&
                     err.endsWith(QStringLiteral(" (see nolvak-cli --help)\n")),
                 qPrintable(err));
    } else {
        // The failure message shows both streams, since the reason for missing output is often on
        // standard error.
        QVERIFY2(out.contains(output), qPrintable(out + err));
    }
}

void TestCliProcess::jsonFieldByField()
{
    // Whole seconds, rounded down, to match a timestamp that may carry no fraction: a run started
    // at 10.9 s and stamped 10 still passes the check for not ending before it started.
    const qint64 started = QDateTime::currentSecsSinceEpoch();
    QProcess process;
    Start(process, {QStringLiteral("--json"), QStringLiteral("-d"), QStringLiteral("8K"),
                    QStringLiteral("-w"), QStringLiteral("2")});
    Finish(process);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QJsonParseError error;
    // The parser reports an error for text after the document, so this also shows that nothing
    // else was written to standard output.
    const QJsonDocument document = QJsonDocument::fromJson(process.readAllStandardOutput(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = document.object();
    QCOMPARE(root[QStringLiteral("program")].toString(), QStringLiteral("nolvak-cli"));
    QCOMPARE(root[QStringLiteral("version")].toString(), QStringLiteral("1.01"));
    QCOMPARE(root[QStringLiteral("schema_version")].toInt(), 3);
    QCOMPARE(root[QStringLiteral("host")].toString(), QSysInfo::machineHostName());
    const QString timestamp = root[QStringLiteral("timestamp")].toString();
    const QDateTime ended = QDateTime::fromString(timestamp, Qt::ISODate);
    QVERIFY2(timestamp.endsWith(u'Z') && ended.timeSpec() == Qt::UTC, qPrintable(timestamp));
    QVERIFY2(ended.toSecsSinceEpoch() >= started && ended <= QDateTime::currentDateTimeUtc(),
             qPrintable(timestamp));
    const QJsonObject system = root[QStringLiteral("system")].toObject();
    QVERIFY(system[QStringLiteral("os")].isString());
    QVERIFY(system[QStringLiteral("processor")].isString());
    // isDouble() is false for a missing key, for null and for a number written as a string.
    for (const char *number : {"build", "service_pack", "clock_mhz", "physical_cores"})
        QVERIFY2(system[QLatin1String(number)].isDouble(), number);
    QVERIFY(!root[QStringLiteral("kernel")].toString().isEmpty());
    QCOMPARE(root[QStringLiteral("digits")].toInt(), 8192);
    QCOMPARE(root[QStringLiteral("workers")].toInt(), 2);
    QCOMPARE(root[QStringLiteral("priority")].toString(), QStringLiteral("normal"));
    // The default is the opposite of the expected value, so a missing field fails. Without it, a
    // missing field would read as false and pass; the -1 defaults below do the same for fields
    // expected to be 0.
    QCOMPARE(root[QStringLiteral("pinned")].toBool(true), false);
    // isNull() is false for a key that is not there, so the field must be written, with null as
    // its value.
    QVERIFY(root[QStringLiteral("interrupted")].isNull());
    QCOMPARE(root[QStringLiteral("exit_status")].toInt(-1), 0);

    const QJsonArray runs = root[QStringLiteral("runs")].toArray();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0][QStringLiteral("run")].toInt(), 1);
    const QJsonArray results = runs[0][QStringLiteral("results")].toArray();
    QCOMPARE(results.size(), 2);
    double sumSeconds = 0;
    for (int k = 0; k < 2; ++k) {
        const QJsonObject result = results[k].toObject();
        QCOMPARE(result[QStringLiteral("worker")].toInt(), k + 1);
        QVERIFY(result[QStringLiteral("cpu")].isDouble());
        QCOMPARE(result[QStringLiteral("status")].toString(), QStringLiteral("finished"));
        QVERIFY(result[QStringLiteral("seconds")].isDouble());
        // Zero is allowed, as a short calculation may take less time than the clock can show.
        QVERIFY(result[QStringLiteral("seconds")].toDouble() >= 0);
        sumSeconds += result[QStringLiteral("seconds")].toDouble();
        // toInt() cannot return this value, as it does not fit into an int.
        QCOMPARE(result[QStringLiteral("crc32")].toDouble(), double(Crc8K));
        QCOMPARE(result[QStringLiteral("verdict")].toString(), QStringLiteral("correct"));
        QVERIFY(result[QStringLiteral("expected_crc32")].isNull());
        QVERIFY(result[QStringLiteral("failure")].isNull());
    }
    // QCOMPARE on doubles allows a tiny relative difference, so rounding in the sum does not
    // matter. With two workers the mean is half the sum, and with a single run the summary's mean
    // below is the same number.
    QCOMPARE(runs[0][QStringLiteral("mean_seconds")].toDouble(), sumSeconds / 2);

    const QJsonObject summary = root[QStringLiteral("summary")].toObject();
    QCOMPARE(summary[QStringLiteral("runs")].toInt(), 1);
    QCOMPARE(summary[QStringLiteral("finished")].toInt(), 2);
    QCOMPARE(summary[QStringLiteral("wrong")].toInt(-1), 0);
    QCOMPARE(summary[QStringLiteral("failed")].toInt(-1), 0);
    QCOMPARE(summary[QStringLiteral("wrong_by_cpu")].toArray().size(), 0);
    QCOMPARE(summary[QStringLiteral("mean_seconds")].toDouble(), sumSeconds / 2);
    QVERIFY(summary[QStringLiteral("fastest_seconds")].toDouble() <=
            summary[QStringLiteral("slowest_seconds")].toDouble());
}

void TestCliProcess::signalMidRun_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("json");
    QTest::newRow("SIGINT, text") << SIGINT << false;
    QTest::newRow("SIGTERM, JSON") << SIGTERM << true;
}

void TestCliProcess::signalMidRun()
{
    QFETCH(int, signal);
    QFETCH(bool, json);
    // 512K decimals take minutes; the workers must stop within a group of passes.
    QStringList arguments{QStringLiteral("-d"), QStringLiteral("512K"), QStringLiteral("-w"),
                          QStringLiteral("2"),  QStringLiteral("-r"),   QStringLiteral("3")};
    if (json)
        arguments << QStringLiteral("--json");
    else
        arguments << QStringLiteral("--kernel") << QStringLiteral("reference")
                  << QStringLiteral("-v");
    QProcess process;
    Start(process, arguments);
    // Collects output over several reads. Each read empties the process's buffer, so the pieces
    // taken while waiting for the header must be kept for the checks on the whole text at the end.
    QByteArray out;
    if (json) {
        // The JSON case does not wait for a header line, so a fixed pause has to cover the start
        // of the program.
        QTest::qWait(1500);
    } else {
        // The header comes after the handlers are in place.
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += process.readAllStandardOutput()).contains("pinned: no\n") ||
                process.state() != QProcess::Running,
            30'000);
        // Gives the workers time to get into the calculation after the header has been written.
        QTest::qWait(300);
    }
    // Must come before the signal: the wait above also ends when the process has ended, and
    // processId() is then 0. kill() with 0 would signal this test's own process group.
    QCOMPARE(process.state(), QProcess::Running);
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(process.processId()), signal);
    // Far less than the calculation needs, so ending in time shows that the workers stopped early.
    Finish(process, 30'000);
    // The shell's convention for an end by signal: 130 for SIGINT, which is 2, and 143 for
    // SIGTERM, which is 15.
    QCOMPARE(process.exitCode(), 128 + signal);
    out += process.readAllStandardOutput();
    const QString name = signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
    if (json) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document[QStringLiteral("interrupted")].toString(), name);
        QCOMPARE(document[QStringLiteral("exit_status")].toInt(), 128 + signal);
        // Three runs were asked for; the signal falls into the first, and the other two must be
        // neither started nor listed.
        QCOMPARE(document[QStringLiteral("runs")].toArray().size(), 1);
        for (const QJsonValue result :
             document[QStringLiteral("runs")][0][QStringLiteral("results")].toArray())
            QCOMPARE(result[QStringLiteral("status")].toString(), QStringLiteral("interrupted"));
    } else {
        const QString text = QString::fromUtf8(out);
        // Both workers of the run count as interrupted, not as wrong or failed.
        QVERIFY2(text.contains(QStringLiteral("\nrun 1: wrong 0, failed 0, interrupted 2\n")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\nruns: 1\n")));
        QVERIFY(text.contains(QStringLiteral("\nended by: interrupted\n")));
        QVERIFY(text.endsWith(QStringLiteral("\ninterrupted: ") + name + u'\n'));
    }
}

void TestCliProcess::pipedOutputHasNoControlCharacters()
{
    // A German locale writes a decimal comma in the window; here the point stays.
    QProcessEnvironment environment = HeadlessEnvironment();
    // LC_ALL overrides LANG and the single LC_ variables, so a setting inherited from the user
    // cannot undo the German locale.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    QProcess process;
    Start(process,
          {QStringLiteral("-w"), QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("2")},
          environment);
    Finish(process);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY(!out.isEmpty());
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // look like a control character. Tabs, carriage returns and escape sequences are refused; only
    // the newline passes.
    for (const char c : out)
        QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20,
                 qPrintable(QString::number(c)));
    // DEL lies above 0x20, so the loop lets it through.
    QVERIFY(!out.contains('\x7f'));
    // The text ends with a newline, so section -1 is the empty piece after it and section -2 is
    // the last real line.
    const QString last = QString::fromUtf8(out).section(u'\n', -2, -2);
    static const QRegularExpression meanLine(QStringLiteral("^mean time: [0-9]+(\\.[0-9]+)? s$"));
    QVERIFY2(meanLine.match(last).hasMatch(), qPrintable(last));
}

void TestCliProcess::unwritableOutputEndsWithStatusOne_data()
{
    QTest::addColumn<QString>("script");
    // Writes to /dev/full fail as if the disk had no space left. "$0" stands for the executable,
    // which the test passes after the script.
    QTest::newRow("full disk") << QStringLiteral("\"$0\" >/dev/full");
    QTest::newRow("help to a full disk") << QStringLiteral("\"$0\" --help >/dev/full");
    QTest::newRow("version to a full disk") << QStringLiteral("\"$0\" --version >/dev/full");
    // The shell closes standard output before the program starts, so there is no descriptor to
    // write to at all.
    QTest::newRow("help to a closed output") << QStringLiteral("\"$0\" --help >&-");
    QTest::newRow("run to a closed output") << QStringLiteral("\"$0\" -d 100 -w 1 >&-");
    QTest::newRow("history to a full disk") << QStringLiteral("\"$0\" --history --json >/dev/full");
    // head leaves after one line while a thousand verbose runs keep writing. A pipeline's status
    // is that of its last command, so PIPESTATUS, which bash has and a plain sh may lack, fetches
    // the one of nolvak-cli. Death by SIGPIPE would show as 141 instead of 1.
    QTest::newRow("closed pipe") << QStringLiteral(
        "\"$0\" -w 1 -r 1000 -v | head -n 1 >/dev/null; exit ${PIPESTATUS[0]}");
}

void TestCliProcess::unwritableOutputEndsWithStatusOne()
{
    QFETCH(QString, script);
    QProcess process;
    process.setProcessEnvironment(HeadlessEnvironment());
    // After -c and the script, bash takes the next argument as $0. The path is thus not parsed as
    // shell text and may contain spaces.
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"), script, QStringLiteral(NOLVAK_CLI_EXECUTABLE)});
    Finish(process);
    QCOMPARE(process.exitCode(), 1);
    // The C library's reason in the form of every error line: "Broken pipe" as "broken pipe".
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // The reason must start with a lower-case letter and must not end with a full stop.
    static const QRegularExpression form(
        QStringLiteral(R"re(^nolvak-cli: cannot write standard output: [a-z][^\n]*[^.]\n$)re"));
    QVERIFY2(form.match(err).hasMatch(), qPrintable(err));
}

// Two runs stored, then listed for a script newest first, whole as documents that --compare takes,
// and chosen by a digit count they do not have.
void TestCliProcess::historyOfTwoRuns()
{
    // A folder of its own, because the shared one may already hold results of earlier tests and
    // exactly two are expected here.
    const QTemporaryDir dataHome;
    const QProcessEnvironment environment = WithDataHome(dataHome);
    Outcome outcome;
    for (int run = 0; run < 2; ++run) {
        RunCli(outcome,
               {QStringLiteral("-d"), QStringLiteral("8K"), QStringLiteral("-w1"),
                QStringLiteral("-q")},
               environment);
        QCOMPARE(outcome.status, 0);
    }

    RunCli(outcome, {QStringLiteral("--history")}, environment);
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err, QString());
    const QStringList lines = Lines(outcome.out);
    QCOMPARE(lines.size(), 2);
    // Starts at the present and then holds the time of the line before, so each line must be no
    // later than the one above it. Equal times are fine, as two short runs can end within the same
    // second.
    QDateTime newer = QDateTime::currentDateTimeUtc();
    for (const QString &line : lines) {
        const QStringList fields = line.split(u'\t');
        QCOMPARE(fields.size(), 9);
        const QDateTime finished = QDateTime::fromString(fields[0], Qt::ISODate);
        QVERIFY2(finished.isValid() && finished <= newer, qPrintable(line));
        newer = finished;
        QCOMPARE(fields.mid(1, 2), QStringList({QStringLiteral("8192"), QStringLiteral("1")}));
        QVERIFY2(fields[4].toDouble() > 0, qPrintable(line));
        QCOMPARE(fields.mid(5, 3),
                 QStringList({QStringLiteral("correct"), QStringLiteral("nolvak-cli"),
                              QSysInfo::machineHostName()}));
    }

    RunCli(outcome, {QStringLiteral("--history"), QStringLiteral("--json")}, environment);
    QCOMPARE(outcome.status, 0);
    const QJsonArray documents = QJsonDocument::fromJson(outcome.out.toUtf8()).array();
    QCOMPARE(documents.size(), 2);
    for (const QJsonValue &document : documents)
        QCOMPARE(document[QStringLiteral("runs")][0][QStringLiteral("results")][0]
                         [QStringLiteral("verdict")]
                             .toString(),
                 QStringLiteral("correct"));
    // The output of --history --json goes unchanged into a file for --compare, which must accept
    // an array of documents.
    const QString file = QDir(dataHome.path()).filePath(QStringLiteral("history.json"));
    QVERIFY(WriteFile(file, outcome.out.toUtf8()));
    // Whether this machine's runs are comparable depends on its load; refused is neither.
    RunCli(outcome, {QStringLiteral("--compare"), file}, environment);
    QCOMPARE(outcome.err.contains(QStringLiteral("not compared")), false);
    QCOMPARE(Lines(outcome.out).size(), 2);

    RunCli(outcome, {QStringLiteral("--history"), QStringLiteral("-d"), QStringLiteral("16K")},
           environment);
    // Finding nothing is not an error: the status is 0, standard output stays empty and the notice
    // goes to standard error. 16K is 16 * 1024 = 16384.
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err, QStringLiteral("nolvak-cli: no results of 16384 digits stored yet\n"));
}

void TestCliProcess::historyWithoutItsDatabase_data()
{
    QTest::addColumn<QByteArray>("content"); // of the database file; empty: none
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // the start of standard error
    QTest::newRow("nothing stored yet")
        << QByteArray() << false << 0 << QString() << "nolvak-cli: no results stored yet\n";
    // As JSON, an empty history is still a valid document, an empty array, and there is no notice
    // on standard error.
    QTest::newRow("nothing stored yet, as JSON") << QByteArray() << true << 0 << "[\n]\n"
                                                 << QString();
    // The bytes lack the header that an SQLite file starts with. Only the start of the error line
    // is fixed here, not its reason.
    QTest::newRow("not a database")
        << QByteArray(4096, 'x') << false << 1 << QString() << "nolvak-cli: ";
}

void TestCliProcess::historyWithoutItsDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, json);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QTemporaryDir dataHome;
    const QString fileName =
        QDir(dataHome.path()).filePath(QStringLiteral("nolvak/results.sqlite"));
    // Without content no file is written, so the program meets a data folder with nothing in it.
    if (!content.isEmpty())
        QVERIFY(WriteFile(fileName, content));
    Outcome outcome;
    RunCli(outcome,
           json ? QStringList{QStringLiteral("--history"), QStringLiteral("--json")}
                : QStringList{QStringLiteral("--history")},
           WithDataHome(dataHome));
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.out, out);
    // Exactly one line where a message is expected, none where err is empty. The second check is
    // needed because startsWith() with an empty string is true for whatever text was written.
    QVERIFY2(outcome.err.startsWith(err) && outcome.err.count(u'\n') == (err.isEmpty() ? 0 : 1),
             qPrintable(outcome.err));
    // Read only: a damaged file is left as it was, not moved aside.
    QCOMPARE(ReadFile(fileName), content);
}

// Two machines, the second twice as slow, and a tampered document beside it; then files with
// nothing left to compare.
void TestCliProcess::compareRanksAndRefuses()
{
    const QTemporaryDir folder;
    const QString alpha = folder.filePath(QStringLiteral("alpha.json"));
    const QString beta = folder.filePath(QStringLiteral("beta.json"));
    const QString tampered = folder.filePath(QStringLiteral("tampered.json"));
    QVERIFY(WriteFile(alpha, QJsonDocument(MachineDocument(QStringLiteral("alpha"), 1)).toJson()));
    const QJsonObject slower = MachineDocument(QStringLiteral("beta"), 2);
    // The path counts from 0 and the program's message from 1: runs.1.results.0 is reported as run
    // 2, worker 1.
    const QJsonObject edited = With(slower, QStringLiteral("runs.1.results.0.crc32"), 12345);
    // This file holds an array with the edited document second, hence "document 2" in the message
    // expected below. The tampered file holds the document alone, and its message names just the
    // file.
    QVERIFY(WriteFile(beta, QJsonDocument(QJsonArray{slower, edited}).toJson()));
    QVERIFY(WriteFile(tampered, QJsonDocument(edited).toJson()));

    Outcome outcome;
    // The slower machine comes first on the command line, so alpha can only be ranked first by its
    // times, not by the order of arguments.
    RunCli(outcome, {QStringLiteral("--compare"), beta, alpha});
    QCOMPARE(outcome.status, 0);
    const QStringList ranked = Lines(outcome.out);
    QCOMPARE(ranked.size(), 2);
    QCOMPARE(ranked[0].split(u'\t').mid(0, 3),
             QStringList({QStringLiteral("ranked"), QStringLiteral("1"), QStringLiteral("alpha")}));
    QCOMPARE(ranked[1].split(u'\t').mid(0, 3),
             QStringList({QStringLiteral("ranked"), QStringLiteral("2"), QStringLiteral("beta")}));
    // Twice the time is 100 percent more: (2 - 1) / 1 * 100. value() gives an empty string for a
    // missing field, so a short line fails the comparison instead of reading past the end.
    QCOMPARE(ranked[1].split(u'\t').value(8), QStringLiteral("100.0"));
    QCOMPARE(outcome.err, QStringLiteral("nolvak-cli: %1, document 2: not compared: a CRC-32 is "
                                         "not the known one (run 2, worker 1: 12345, expected "
                                         "2940059114)\n")
                              .arg(beta));

    // With --json the refused document is listed inside the output, and standard error stays
    // empty. One refusal does not change the status as long as something can be ranked.
    RunCli(outcome, {QStringLiteral("--compare"), QStringLiteral("--json"), alpha, beta});
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.err, QString());
    const QJsonObject root = QJsonDocument::fromJson(outcome.out.toUtf8()).object();
    QCOMPARE(root[QStringLiteral("ranked")].toArray().size(), 2);
    QCOMPARE(root[QStringLiteral("refused")].toArray().size(), 1);

    const QString missing = folder.filePath(QStringLiteral("missing.json"));
    // Both files drop out, one for its CRC-32 and one because it does not exist. Each gets its own
    // line, in the order of the arguments, and a third line says that nothing is left, which makes
    // the status 1.
    RunCli(outcome, {QStringLiteral("--compare"), tampered, missing});
    QCOMPARE(outcome.status, 1);
    QCOMPARE(outcome.out, QString());
    const QStringList errors = Lines(outcome.err);
    QCOMPARE(errors.size(), 3);
    QVERIFY2(errors[0].startsWith(QStringLiteral("nolvak-cli: ") + tampered +
                                  QStringLiteral(": not compared: a CRC-32")),
             qPrintable(errors[0]));
    QCOMPARE(errors[1], QStringLiteral("nolvak-cli: %1: not compared: cannot be read: no such file "
                                       "or directory")
                            .arg(missing));
    QCOMPARE(errors[2], QStringLiteral("nolvak-cli: no document left to compare"));
}

// This main function creates a QCoreApplication, which needs no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCliProcess)
#include "tst_cliprocess.moc"
