/*
 * Exercises the results database on real files: directly, through HistoryRecorder, and through the
 * command-line program run as a child process or in-process as CliRun. Before each test function a
 * fresh temporary folder becomes the user's data folder, and child processes find it through the
 * environment they are started with. Tests then store rounds or start runs, and read the file back
 * through a new connection to see what reached the disk. Several of them break the surroundings on
 * purpose, with a full disk, a killed writer, overwritten pages or a folder without write
 * permission, and check both the message and the rounds that survive.
 */
#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/WorkerPlacement.h"
#include "runs/HistoryRecorder.h"
#include "runs/ResultsDatabase.h"
#include "runs/SanitizerBuild.h"
#include "tests/HeadlessEnvironment.h"
#include "tests/TestFiles.h"
#include "tests/UtcTime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

// The results database, alone and as nolvak-cli writes it: in-process and as the program itself.
class TestResultsDatabase : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this before each test function, and again before each data row of one.
    void init();
    void storedRoundsReadBackNewestFirst();
    void comparableRoundsOfTheSameKind();
    void filteredAndDeleted();
    void olderSchemaKeepsItsRounds();
    void twoProgramsAndTheWindowWritingAtOnce();
    void fullDisk();
    void killedWriterLosesAtMostItsRound();
    void damagedFileMovedAside_data();
    void damagedFileMovedAside();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void noHistoryLeavesNoFile();
    void runsComparedWithEarlierOnes();
    void interruptedRunNotStored_data();
    void interruptedRunNotStored();

private:
    // Where the database must appear under the temporary folder. init() compares it with the path
    // that ResultsDatabase works out for itself.
    QString fileName() const
    {
        return m_dataHome->filePath(QStringLiteral("nolvak/results.sqlite"));
    }

    // Replacing the pointer in init() destroys the former folder together with the database in it.
    std::unique_ptr<QTemporaryDir> m_dataHome; // each test function's own
};

namespace {

// Gives an empty optional a word of its own, so that a failure message tells a missing value from
// 0 or an empty string.
template <typename T> QString Text(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value).toString() : QStringLiteral("null");
}

void StartCli(QProcess &process, const QStringList &arguments)
{
    // The environment has to be set before start(), as a running process no longer takes it over.
    process.setProcessEnvironment(HeadlessEnvironment());
    process.start(QStringLiteral(NOLVAK_CLI_EXECUTABLE), arguments);
    QVERIFY(process.waitForStarted());
}

// Waits up to two minutes and rules out a crash. The exit code is left to the caller to check.
void FinishCli(QProcess &process)
{
    // The event loop of a QTRY_ macro may have seen it end already.
    QVERIFY2(process.state() == QProcess::NotRunning || process.waitForFinished(120'000),
             "nolvak-cli did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
}

// Opens the file afresh, so that the rounds come from the disk and not from the state of the
// object that stored them. A problem is logged as a warning, and the caller notices it by the
// rounds that are missing. At most 100 rounds are read.
std::vector<StoredRound> ReadAll(const QString &fileName)
{
    ResultsDatabase database(fileName);
    QString problem;
    std::vector<StoredRound> rounds = database.newestRounds(100, problem);
    if (!problem.isEmpty())
        qWarning("%s", qPrintable(problem));
    return rounds;
}

// The first column of what sql selects, read through a connection of its own.
QVariantList Column(const QString &fileName, const QString &sql)
{
    QVariantList values;
    {
        // The connection has a name of its own so that it does not replace another one of the
        // process. The inner scope ends the query and the database handle before removeDatabase,
        // which would otherwise warn that the connection is still in use.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        database.setDatabaseName(fileName);
        QSqlQuery query(database);
        if (!database.open() || !query.exec(sql))
            qWarning("%s", qPrintable(query.lastError().text()));
        while (query.next())
            values << query.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    return values;
}

// A round with its fields filled, one worker finished and one failed, so that a column that is
// lost or swapped on the way to the file and back shows up in a comparison. The id stays unset,
// because the database assigns it; tests fill it in before they compare.
StoredRound SampleRound()
{
    StoredRound round;
    round.program = QStringLiteral("nolvak");
    round.finished = UtcTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    round.host = QStringLiteral("bench-01");
    round.version = QStringLiteral("1.01");
    round.os = QStringLiteral("Debian GNU/Linux 12 (bookworm), build 44");
    round.processor = QStringLiteral("AMD Ryzen 7 5800X 8-Core Processor");
    round.kernelRelease = QStringLiteral("6.1.0-44-amd64");
    round.engineKernel = QStringLiteral("avx2");
    round.digits = 8192;
    round.workers = 2;
    round.priority = QStringLiteral("high");
    round.pinned = true;
    round.failed = true;
    round.meanSeconds = 0.0375;
    round.conditions = QStringLiteral(R"({"governors":["performance"],"power":"mains"})");
    round.notComparable = QStringLiteral(R"([{"reason":"disturbed_worker","worker":1}])");
    StoredResult finished;
    finished.run = 1;
    finished.worker = 1;
    finished.seconds = 0.0375;
    finished.crc = 2'940'059'114u; // above the largest signed 32-bit number
    finished.verdict = QStringLiteral("correct");
    finished.cpu = 5;
    finished.cpuShare = 0.62;
    finished.disturbed = true;
    // Time, checksum, verdict and processor stay empty here and must read back as empty, not as 0.
    StoredResult failed;
    failed.run = 1;
    failed.worker = 2;
    failed.failure = QStringLiteral("out of memory");
    round.results = {finished, failed};
    return round;
}

} // namespace

// QCOMPARE's account of two rounds that differ.
char *toString(const StoredRound &round)
{
    QStringList fields{QString::number(round.id),
                       round.program,
                       round.finished.toString(Qt::ISODateWithMs),
                       round.host,
                       round.version,
                       round.os,
                       round.processor,
                       round.kernelRelease,
                       round.engineKernel,
                       QString::number(round.digits),
                       QString::number(round.workers),
                       round.priority,
                       QString::number(round.pinned),
                       QString::number(round.failed),
                       Text(round.meanSeconds),
                       round.conditions,
                       round.notComparable};
    // Each single arg() fills the lowest marker left, so run and worker take %1 and %2. The call
    // with seven strings then fills %3 to %9 in one pass, so a percent sign within a failure text
    // is not taken for a marker.
    for (const StoredResult &result : round.results)
        fields << QStringLiteral("[%1 %2 %3 %4 %5 %6 %7 %8 %9]")
                      .arg(result.run)
                      .arg(result.worker)
                      .arg(Text(result.seconds), Text(result.crc), Text(result.verdict),
                           Text(result.cpu), Text(result.cpuShare), Text(result.disturbed),
                           Text(result.failure));
    // QCOMPARE finds this overload by the type of its argument and frees the returned text itself,
    // which is why the copy has to come from QTest::toString.
    return QTest::toString(fields.join(u'|'));
}

void TestResultsDatabase::init()
{
    // QStandardPaths reads it at every call: each function starts without a database.
    m_dataHome = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dataHome->isValid());
    // Set in the test's own process, the variable reaches the database used in-process as well as
    // the children started later.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome->path()));
    // Guards the user's real results: if the path were another one, init() would fail and QTest
    // would skip the test function before it stores anything.
    QCOMPARE(ResultsDatabase::userFileName(), fileName());
}

void TestResultsDatabase::storedRoundsReadBackNewestFirst()
{
    // The newer round is stored first, so insertion order and time order disagree. It also has no
    // mean and a single result, which covers the empty optional and a different number of results.
    StoredRound older = SampleRound();
    StoredRound newer = SampleRound();
    newer.finished = older.finished.addSecs(1);
    newer.failed = false;
    newer.meanSeconds.reset();
    newer.results.resize(1);
    {
        ResultsDatabase database;
        QVERIFY2(database.isOpen(), qPrintable(database.problem()));
        QCOMPARE(database.notice(), QString());
        QCOMPARE(database.store(newer), QString());
        QCOMPARE(database.store(older), QString());
    }
    const std::vector<StoredRound> rounds = ReadAll(fileName());
    QCOMPARE(rounds.size(), std::size_t(2));
    // Ids count up from 1 in the order of storing. The newer round has id 1 and still comes first,
    // so the sorting goes by the finishing time.
    newer.id = 1;
    older.id = 2;
    QCOMPARE(rounds[0], newer);
    QCOMPARE(rounds[1], older);
}

void TestResultsDatabase::comparableRoundsOfTheSameKind()
{
    StoredRound older = SampleRound();
    older.failed = false;
    older.notComparable = QStringLiteral("[]");
    StoredRound newer = older;
    newer.finished = older.finished.addSecs(60);
    // Each of the seven copies departs from the wanted kind in exactly one respect: host, digits,
    // workers, engine kernel, priority, a failure, or a reason against comparing. A condition
    // missing from the query would let its copy through.
    std::vector<StoredRound> others(7, newer);
    others[0].host = QStringLiteral("bench-02");
    others[1].digits = 4096;
    others[2].workers = 4;
    others[3].engineKernel = QStringLiteral("portable");
    others[4].priority = QStringLiteral("normal");
    others[5].failed = true;
    others[6].notComparable = SampleRound().notComparable;
    ResultsDatabase database;
    for (const StoredRound &round : others)
        QCOMPARE(database.store(round), QString());
    QCOMPARE(database.store(newer), QString());
    QCOMPARE(database.store(older), QString());
    // The seven others took ids 1 to 7, so newer gets 8 and older 9.
    newer.id = qint64(others.size()) + 1;
    older.id = newer.id + 1;

    QString problem;
    // The round asked about is in the database itself and is returned too, after the newer one.
    QCOMPARE(database.comparableRoundsLike(older, 10, problem), (std::vector{newer, older}));
    QCOMPARE(problem, QString());
    // With a limit of 1 the newest round is the one that stays.
    QCOMPARE(database.comparableRoundsLike(older, 1, problem), std::vector{newer});
}

void TestResultsDatabase::filteredAndDeleted()
{
    ResultsDatabase database;
    std::vector<StoredRound> stored;
    // The first element spells out std::pair so that the type of the list can be deduced; the
    // others convert to it. The rounds get ids 1 to 4 and finish one second apart, so a higher
    // index means a newer round.
    for (const auto &[digits, workers] : {std::pair{8192, 1}, {8192, 2}, {4096, 2}, {8192, 2}}) {
        StoredRound round = SampleRound();
        round.finished = round.finished.addSecs(qint64(stored.size()));
        round.digits = digits;
        round.workers = workers;
        QCOMPARE(database.store(round), QString());
        round.id = qint64(stored.size()) + 1;
        stored.push_back(round);
    }
    QString problem;
    // Digits 8192 with 2 workers fits indexes 1 and 3, and the newest comes first.
    QCOMPARE(database.newestRounds(10, problem, {8192, 2}), (std::vector{stored[3], stored[1]}));
    // An empty filter field matches any value: with the digits left open, index 2 with its 4096
    // digits joins the two above.
    QCOMPARE(database.newestRounds(10, problem, {std::nullopt, 2}).size(), std::size_t(3));
    // WithoutResults leaves the list of results empty, while the fields of the round itself must
    // still be complete.
    StoredRound bare = stored[0];
    bare.results.clear();
    QCOMPARE(
        database.newestRounds(10, problem, {8192, 1}, ResultsDatabase::Content::WithoutResults),
        std::vector{bare});
    QCOMPARE(problem, QString());

    QCOMPARE(database.remove({stored[1].id, stored[3].id}), QString());
    QCOMPARE(ReadAll(fileName()), (std::vector{stored[2], stored[0]}));
    // Looks into the table directly, since orphaned rows would not show in the rounds read back.
    // The ids left are 1 and 3; those of the removed rounds, 2 and 4, must have gone with them.
    QCOMPARE(Column(fileName(), QStringLiteral("SELECT DISTINCT round_id FROM results")),
             (QVariantList{stored[0].id, stored[2].id}));
}

// A file of the first version, written by that version of nolvak-cli: three rounds, five results.
void TestResultsDatabase::olderSchemaKeepsItsRounds()
{
    const QString old = TestDataPath(QStringLiteral("results-schema1.sqlite"));
    QVERIFY(QDir().mkpath(QFileInfo(fileName()).path()));
    QVERIFY(QFile::copy(old, fileName()));
    // QFile::copy takes over the permissions of the source, which may be read-only in a source
    // tree, and the migration below has to write.
    QVERIFY(QFile::setPermissions(fileName(), QFile::ReadOwner | QFile::WriteOwner));

    QString problem;
    // Opens a new read-only connection at each call, so it sees the file as it is at that moment
    // and cannot be the one that migrates it.
    const auto readOnly = [&] {
        return ResultsDatabase(fileName(), ResultsDatabase::Access::ReadOnly)
            .newestRounds(10, problem);
    };
    const std::vector<StoredRound> before = readOnly();
    QCOMPARE(problem, QString());
    QCOMPARE(ReadFile(fileName()), ReadFile(old)); // reading migrates nothing
    QCOMPARE(before.size(), std::size_t(3));
    std::size_t results = 0;
    for (const StoredRound &round : before) {
        QCOMPARE(round.program, QStringLiteral("nolvak-cli"));
        QCOMPARE(round.digits, 8192);
        results += round.results.size();
    }
    QCOMPARE(results, std::size_t(5));

    {
        // Opening with the default access brings the file to the current schema. The rounds must
        // already be unchanged before a new one is stored, and the scope closes the connection
        // before the file is read again.
        ResultsDatabase database;
        QVERIFY2(database.isOpen(), qPrintable(database.problem()));
        QCOMPARE(database.newestRounds(10, problem), before);
        QCOMPARE(database.store(SampleRound()), QString());
    }
    std::vector<StoredRound> after = readOnly();
    QCOMPARE(problem, QString());
    QCOMPARE(after.size(), std::size_t(4));
    QCOMPARE(after.back().program, QStringLiteral("nolvak")); // the sample is older
    // Without the sample, the list must equal the one read before the migration, ids and results
    // included.
    after.pop_back();
    QCOMPARE(after, before);
    QCOMPARE(Column(fileName(), QStringLiteral("PRAGMA user_version")),
             QVariantList{qint64(ResultsDatabase::SchemaVersion)});
}

// Two nolvak-cli processes and the window's recorder, all storing meanwhile.
void TestResultsDatabase::twoProgramsAndTheWindowWritingAtOnce()
{
    QProcess first;
    QProcess second;
    // Few digits and 30 repetitions make for short runs. Each process stores its 30 runs as a
    // single round.
    const QStringList arguments{QStringLiteral("-d"), QStringLiteral("50"), QStringLiteral("-r"),
                                QStringLiteral("30")};
    StartCli(first, arguments);
    StartCli(second, arguments);
    constexpr int windowRounds = 20;
    std::vector<HistoryRecorder::Outcome> outcomes;
    {
        HistoryRecorder recorder(fileName());
        // With this as context object the lambda runs in the thread of the test, so the vector
        // needs no lock. QTRY_COMPARE below keeps the event loop turning, without which queued
        // signals would not arrive.
        connect(
            &recorder, &HistoryRecorder::recorded, this,
            [&outcomes](const HistoryRecorder::Outcome &outcome) { outcomes.push_back(outcome); });
        for (int round = 1; round <= windowRounds; ++round)
            recorder.record(SampleRound(), round);
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), std::size_t(windowRounds), 60'000);
    }
    // A writer that finds the file locked must wait its turn: neither a problem here nor a line on
    // the standard error of the programs is accepted.
    for (const HistoryRecorder::Outcome &outcome : outcomes) {
        QCOMPARE(outcome.problem, QString());
        QVERIFY(outcome.comparison.has_value());
    }
    for (QProcess *process : {&first, &second}) {
        FinishCli(*process);
        QCOMPARE(process->readAllStandardError(), QByteArray());
        QCOMPARE(process->exitCode(), 0);
    }
    const std::vector<StoredRound> rounds = ReadAll(fileName());
    // 20 rounds from the recorder and one from each program make 22.
    QCOMPARE(rounds.size(), std::size_t(windowRounds + 2));
    const auto cliRounds = std::count_if(rounds.begin(), rounds.end(), [](const StoredRound &r) {
        return r.program == QLatin1String("nolvak-cli");
    });
    QCOMPARE(cliRounds, 2);
    for (const StoredRound &round : rounds) {
        if (round.program != QLatin1String("nolvak-cli"))
            continue;
        QCOMPARE(round.digits, 50);
        // One result per run and worker: with 4 workers, 30 runs give 120. They are ordered by run
        // and then by worker, so the last entry is the last worker of run 30.
        QCOMPARE(round.results.size(), std::size_t(30 * round.workers));
        QCOMPARE(round.results.back().run, 30);
        QCOMPARE(round.results.back().worker, round.workers);
    }
}

// A disk with no room left: the run still reports its result, and says why it was not kept; what
// was stored before stays.
void TestResultsDatabase::fullDisk()
{
    if (geteuid() != 0)
        QSKIP("only the superuser mounts a small file system");
    const QString folder = QFileInfo(fileName()).path();
    QVERIFY(QDir().mkpath(folder));
    // The small file system is mounted over the database's folder, so filling it touches no other
    // disk.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=256k"), QStringLiteral("tmpfs"), folder}) != 0)
        QSKIP("no tmpfs can be mounted here");
    // Runs on every way out of the function, including a failed check. The lazy unmount works even
    // while a file in the folder is still open, as a busy mount would otherwise be refused.
    const auto unmount = qScopeGuard([&folder] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder});
    });
    // This round is stored while there is room. It creates the tables and is the one that must
    // survive.
    QCOMPARE(ResultsDatabase().store(SampleRound()), QString());
    QFile filler(folder + QStringLiteral("/filler"));
    // Unbuffered, so that each write reaches the file system and a lack of space shows in its
    // return value at once.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    // Ends at the first block that is written in part or not at all.
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    QProcess process;
    StartCli(process, {QStringLiteral("-d"), QStringLiteral("50"), QStringLiteral("-w"),
                       QStringLiteral("1")});
    FinishCli(process);
    // Failing to store is no failure of the run: the exit code stays 0 and the mean is still
    // printed.
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().contains("\nmean time: "));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.startsWith(QStringLiteral("nolvak-cli: results not stored: ")) &&
                 err.contains(QStringLiteral("full")),
             qPrintable(err));

    std::optional<HistoryRecorder::Outcome> outcome;
    // The same full disk met by the window's recorder, which reports the problem in its outcome.
    // It is declared after the scope guard and so destroyed before the folder is unmounted.
    HistoryRecorder recorder(fileName());
    connect(&recorder, &HistoryRecorder::recorded, this,
            [&outcome](const HistoryRecorder::Outcome &recorded) { outcome = recorded; });
    recorder.record(SampleRound(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 30'000);
    QVERIFY2(outcome->problem.contains(QStringLiteral("full")), qPrintable(outcome->problem));

    // With space free again the file must open normally and hold the first round; neither of the
    // two later attempts may have left one.
    QVERIFY(QFile::remove(filler.fileName()));
    QCOMPARE(ReadAll(fileName()).size(), std::size_t(1));
}

void TestResultsDatabase::damagedFileMovedAside_data()
{
    QTest::addColumn<bool>("fromDatabase"); // else garbage from the first byte
    QTest::newRow("not a database") << false;
    QTest::newRow("pages after the first overwritten") << true;
}

void TestResultsDatabase::damagedFileMovedAside()
{
    QFETCH(bool, fromDatabase);
    if (fromDatabase)
        QCOMPARE(ResultsDatabase().store(SampleRound()), QString());
    QByteArray damaged = ReadFile(fileName());
    const qsizetype kept = fromDatabase ? 4096 : 0; // the first page names the tables
    // At least 8192 bytes, so that there is something to overwrite past the first 4096 even if the
    // file was shorter or absent.
    damaged.resize(std::max<qsizetype>(damaged.size(), 8192));
    // Fills the rest with a fixed pattern, 0, 7, 14 and so on, cut to a byte each. From offset 0
    // this also destroys the file header by which SQLite knows its databases.
    for (qsizetype k = kept; k < damaged.size(); ++k)
        damaged[k] = static_cast<char>(k * 7);
    // A journal left behind would be applied to the new database of the same name, so it has to
    // move away with the damaged file.
    const QByteArray journal("a journal of no use");
    QVERIFY(WriteFile(fileName(), damaged));
    QVERIFY(WriteFile(fileName() + QStringLiteral("-wal"), journal));

    // Opening is what moves the damaged files aside and starts an empty database in their place.
    ResultsDatabase database;
    QVERIFY2(database.isOpen(), qPrintable(database.problem()));
    // SQLite's shared-memory index of the journal may have gone along as well.
    const QDir folder = QFileInfo(fileName()).dir();
    // Sorted by name, the database file comes before its journal, whose name is the same with a
    // suffix. The checks below rely on it being entry 0.
    const QStringList moved =
        folder.entryList({QStringLiteral("results.sqlite.corrupt-*")}, QDir::Files, QDir::Name);
    static const QRegularExpression name(
        QStringLiteral(R"(^results\.sqlite\.corrupt-20[0-9]{6}T[0-9]{6}$)"));
    // value(0) gives an empty string for an empty list, so a missing file fails the match here
    // before moved[0] is used.
    QVERIFY2(name.match(moved.value(0)).hasMatch(), qPrintable(moved.join(u' ')));
    QCOMPARE(ReadFile(folder.filePath(moved[0])), damaged);
    QCOMPARE(ReadFile(folder.filePath(moved[0] + QStringLiteral("-wal"))), journal);
    QVERIFY2(database.notice().contains(folder.filePath(moved[0])), qPrintable(database.notice()));

    QCOMPARE(database.store(SampleRound()), QString());
    QString problem;
    QCOMPARE(database.newestRounds(10, problem).size(), std::size_t(1));
    QCOMPARE(problem, QString());
}

// A writer killed at any moment: the file stays intact, and holds every round it reported stored,
// each whole, and at most the one it was writing.
void TestResultsDatabase::killedWriterLosesAtMostItsRound()
{
#ifdef NOLVAK_THREAD_SANITIZER
    QSKIP("ThreadSanitizer does not follow a forked child of a process with threads");
#endif
    // The child writes one byte into this pipe after each round that store() reported as kept, and
    // the parent counts the bytes.
    int reports[2];
    QVERIFY(pipe(reports) == 0);
    const pid_t writer = fork();
    QVERIFY(writer >= 0);
    if (writer == 0) {
        close(reports[0]);
        // SQLite connections must not be carried across a fork, so the child opens its own, and
        // the parent opens one after the child has ended.
        ResultsDatabase database;
        const StoredRound round = SampleRound();
        while (database.store(round).isEmpty())
            if (write(reports[1], "+", 1) != 1)
                break;
        // Leaves without destructors or exit handlers, which belong to the test process and would
        // run a second time in the child.
        _exit(1);
    }
    // As long as the parent held a writing end itself, the reading loop after the kill would wait
    // forever for the end of the pipe.
    close(reports[1]);
    // Until some rounds are in, then a moment more.
    char mark = 0;
    int stored = 0;
    while (stored < 5 && read(reports[0], &mark, 1) == 1)
        ++stored;
    // A random pause of 1 to 49 ms lets the kill hit a different point of the writing each time.
    QTest::qSleep(QRandomGenerator::global()->bounded(1, 50));
    kill(writer, SIGKILL);
    // Collecting the child makes sure that it is gone and its end of the pipe closed before the
    // file is examined.
    QCOMPARE(waitpid(writer, nullptr, 0), writer);
    // Picks up the marks written between the fifth round and the kill.
    while (read(reports[0], &mark, 1) == 1)
        ++stored;
    close(reports[0]);

    ResultsDatabase database;
    QVERIFY2(database.isOpen(), qPrintable(database.problem()));
    QCOMPARE(database.notice(), QString()); // not damaged
    QString problem;
    const std::vector<StoredRound> rounds = database.newestRounds(1'000'000, problem);
    QCOMPARE(problem, QString());
    // The kill may fall between the commit of a round and its mark, which accounts for one extra:
    // 12 marks allow 12 or 13 rounds.
    QVERIFY2(
        rounds.size() == std::size_t(stored) || rounds.size() == std::size_t(stored) + 1,
        qPrintable(QStringLiteral("%1 reported, %2 in the file").arg(stored).arg(rounds.size())));
    for (const StoredRound &round : rounds)
        QCOMPARE(round.results.size(), SampleRound().results.size());
}

void TestResultsDatabase::readOnlyFolder_data()
{
    QTest::addColumn<QString>("readOnly"); // under the data folder; empty for itself
    QTest::newRow("data folder") << QString();
    QTest::newRow("nolvak folder") << QStringLiteral("nolvak");
}

void TestResultsDatabase::readOnlyFolder()
{
    if (geteuid() == 0)
        QSKIP("root writes in any folder");
    QFETCH(QString, readOnly);
    const QString folder = m_dataHome->filePath(readOnly);
    QVERIFY(QDir().mkpath(folder));
    // Reading and entering stay allowed but nothing can be created inside, so the database fails
    // at its folder in one row and at its file in the other.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    QProcess process;
    StartCli(process, {QStringLiteral("-d"), QStringLiteral("50"), QStringLiteral("-w"),
                       QStringLiteral("1")});
    FinishCli(process);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(process.readAllStandardOutput().contains("\nmean time: "));
    // Exactly one line, naming the folder. cleanPath removes the slash that the empty row leaves
    // at the end of the path.
    QVERIFY2(err.startsWith(QStringLiteral("nolvak-cli: results not stored: ")) &&
                 err.contains(QDir::cleanPath(folder)) && err.count(u'\n') == 1 &&
                 err.endsWith(u'\n'),
             qPrintable(err));
    QVERIFY(!QFileInfo::exists(fileName()));
}

void TestResultsDatabase::noHistoryLeavesNoFile()
{
    QProcess process;
    StartCli(process, {QStringLiteral("-d"), QStringLiteral("50"), QStringLiteral("-w"),
                       QStringLiteral("1"), QStringLiteral("--no-history")});
    FinishCli(process);
    QCOMPARE(process.exitCode(), 0);
    // Checks the whole data folder, so that not even an empty nolvak folder may be left.
    QVERIFY(QDir(m_dataHome->path()).isEmpty());
}

// The machine's load may make a run not comparable; its report then says why, and the comparison
// names the same reasons. 8K digits take long enough for a time above 0 s.
void TestResultsDatabase::runsComparedWithEarlierOnes()
{
    // Counts the comparable runs so far. The wording expected for the next one follows from it.
    int comparableBefore = 0;
    for (int run = 1; run <= 2; ++run) {
        QProcess process;
        StartCli(process, {QStringLiteral("-d"), QStringLiteral("8K"), QStringLiteral("-w"),
                           QStringLiteral("1")});
        FinishCli(process);
        QCOMPARE(process.readAllStandardError(), QByteArray());
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        QVERIFY2(lines.last().startsWith(QStringLiteral("mean time: ")), qPrintable(lines.last()));
        // The comparison stands on the line just before the mean. The check for more than two
        // lines keeps this index valid.
        const QString compared = lines[lines.size() - 2];
        const QString notComparable = QStringLiteral("not comparable: ");
        QStringList reasons;
        for (const QString &line : lines)
            if (line.startsWith(notComparable))
                reasons << line.mid(notComparable.size());
        if (!reasons.isEmpty()) {
            QCOMPARE(compared, QStringLiteral("compared: ") + notComparable + reasons.join(u"; "));
            continue;
        }
        // The first comparable run has nothing to be measured against, even if it is the second of
        // the loop because the first was disturbed.
        if (comparableBefore++ == 0) {
            QCOMPARE(compared, QStringLiteral("compared: first comparable run"));
            continue;
        }
        // Reached when both runs are comparable, so the median is taken over exactly one earlier
        // run.
        static const QRegularExpression againstOne(
            QStringLiteral(R"(^compared: [0-9]+\.[0-9] % (faster|slower) than the median of the )"
                           R"(last 1 comparable run \([0-9.]+ s\)$)"));
        QVERIFY2(againstOne.match(compared).hasMatch(), qPrintable(compared));
    }

    // Without history the database is read, not written.
    QProcess process;
    // A third run, reported as JSON. It is compared with the stored ones but must not be added to
    // them.
    StartCli(process,
             {QStringLiteral("-d"), QStringLiteral("8K"), QStringLiteral("-w"), QStringLiteral("1"),
              QStringLiteral("--json"), QStringLiteral("--no-history")});
    FinishCli(process);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    const QJsonObject report = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const QJsonObject comparison = report.value(QStringLiteral("comparison")).toObject();
    const QString kind = comparison.value(QStringLiteral("kind")).toString();
    QStringList codes;
    for (const QJsonValue &reason : report.value(QStringLiteral("not_comparable")).toArray())
        codes << reason[QStringLiteral("reason")].toString();
    if (!codes.isEmpty()) {
        QCOMPARE(kind, QStringLiteral("not_comparable"));
        // The comparison repeats the codes of the report in the same order.
        QCOMPARE(comparison.value(QStringLiteral("reasons")).toVariant().toStringList(), codes);
    } else if (comparableBefore == 0) {
        QCOMPARE(kind, QStringLiteral("first"));
    } else {
        QVERIFY2(kind == QLatin1String("faster") || kind == QLatin1String("slower"),
                 qPrintable(kind));
        // The baseline holds the comparable runs of the loop, 1 or 2 here; disturbed ones are
        // stored but not counted.
        QCOMPARE(comparison.value(QStringLiteral("baseline_runs")).toInt(), comparableBefore);
        QVERIFY(comparison.value(QStringLiteral("baseline_seconds")).toDouble() > 0);
        QVERIFY(comparison.value(QStringLiteral("percent")).isDouble());
    }
    // The two runs of the loop, comparable or not, and nothing from the third.
    QCOMPARE(ReadAll(fileName()).size(), std::size_t(2));
}

void TestResultsDatabase::interruptedRunNotStored_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("finishedRuns"); // before the run that the signal cuts short
    QTest::newRow("one run") << QStringLiteral("-w 1") << 0;
    QTest::newRow("stability run") << QStringLiteral("-w 1 -r 5") << 2;
}

void TestResultsDatabase::interruptedRunNotStored()
{
    QFETCH(QString, line);
    QFETCH(int, finishedRuns);
    // The program's name goes first, as in a real argument list.
    const ParsedCommandLine parsed = ParseCommandLine(QStringList{QStringLiteral("nolvak-cli")} +
                                                      line.split(u' ', Qt::SkipEmptyParts));
    QVERIFY(parsed.options);
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    SystemFacts facts;
    CliRun cli(*parsed.options, {out, err, false}, facts, UsableCoreCpus());
    // The runs before the last compute; the last holds until a stop reaches its engine, and the
    // interrupt comes once it has begun, so that every run before it has been handed over.
    std::atomic<int> begun{0};
    // The counter is atomic because the computation may run in a worker's thread while the timer
    // reads it. One worker means one call per run: with finishedRuns at 2, calls 1 and 2 compute
    // and the third waits for the stop.
    cli.setCompute([&](PiEngine &engine, std::int32_t n, std::string &digits) {
        if (begun++ < finishedRuns) {
            engine.ComputePi(n, digits);
            return;
        }
        while (!engine.StopFlag)
            QThread::msleep(5);
        // The engine is still entered with its flag set, so the run ends by way of ComputePi as
        // usual.
        engine.ComputePi(n, digits);
    });
    QTimer interrupter;
    // The timer fires within the event loop of exec(). With finishedRuns at 2 it holds back until
    // begun is 3, when the run to be cut short has started.
    QObject::connect(&interrupter, &QTimer::timeout, [&] {
        if (begun > finishedRuns)
            cli.interrupt(SIGINT);
    });
    interrupter.start(20);
    // 128 plus the number of SIGINT, 2, is the customary exit code for a program ended by that
    // signal.
    QCOMPARE(cli.exec(), 130);
    QCOMPARE(err.data(), QByteArray());
    // With no finished run there is nothing to store, and the file must not even be created.
    if (finishedRuns == 0) {
        QVERIFY(!QFileInfo::exists(fileName()));
        return;
    }
    const std::vector<StoredRound> rounds = ReadAll(fileName());
    QCOMPARE(rounds.size(), std::size_t(1));
    // The stability run is kept as one round with its finished runs: 2 of the 5 asked for, one
    // result each, and no trace of the third.
    QCOMPARE(rounds[0].results.size(), std::size_t(finishedRuns));
    for (int run = 1; run <= finishedRuns; ++run) {
        QCOMPARE(rounds[0].results[run - 1].run, run);
        QCOMPARE(rounds[0].results[run - 1].verdict, QStringLiteral("correct"));
    }
}

QTEST_GUILESS_MAIN(TestResultsDatabase)
#include "tst_resultsdatabase.moc"
