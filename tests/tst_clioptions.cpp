/*
 * Checks how nolvak-cli turns its arguments into options, how it words a refusal and how it
 * spreads workers over processors. Most tests are tables in which a row holds a command line as
 * one string; Arguments splits it, ParseCommandLine parses it, and the test compares either the
 * options or the message and exit status. A result without options means that the program is to
 * end, with status 0 for the help and 1 for an error. PlaceWorkers and AsProblem are called
 * directly, with no command line in between.
 */
#include "cli/CliOptions.h"
#include "cli/ErrorLine.h"
#include "cli/WorkerPlacement.h"

#include <QtTest>

// The command line of nolvak-cli and where its workers go.
class TestCliOptions : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void tasks_data();
    void tasks();
    void stabilityOptions_data();
    void stabilityOptions();
    void coreCycle_data();
    void coreCycle();
    void rejected_data();
    void rejected();
    void kernelNotRunHere();
    void sentenceAsProblem_data();
    void sentenceAsProblem();
    void helpFitsATerminal();
    void placement_data();
    void placement();
};

namespace {

// Puts the program's name first, where a real argument list has it, and splits the rest at blanks.
// Skipping empty parts matters for the row with an empty line, which would otherwise pass one
// empty argument. An argument that itself contains a blank cannot be written this way.
QStringList Arguments(const QString &line)
{
    return QStringList{QStringLiteral("nolvak-cli")} + line.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

void TestCliOptions::accepted_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("workerKind"); // WorkerRequest::Kind
    QTest::addColumn<int>("workerCount");
    QTest::addColumn<int>("priority"); // ThreadPriority
    QTest::addColumn<int>("repeat");   // 0: none
    QTest::addColumn<int>("seconds");  // 0: none
    // The enumerations go through the table as int, so that they need no meta-type declaration;
    // the test casts the parsed values the same way before comparing.
    const int autoKind = static_cast<int>(WorkerRequest::Kind::Auto);
    const int all = static_cast<int>(WorkerRequest::Kind::All);
    const int exact = static_cast<int>(WorkerRequest::Kind::Exact);
    const int normal = static_cast<int>(ThreadPriority::tpNormal);
    QTest::newRow("defaults") << "" << 8192 << autoKind << 0 << normal << 0 << 0;
    QTest::newRow("1M is 2^20") << "-d 1M" << 1048576 << autoKind << 0 << normal << 0 << 0;
    // The suffix is taken in lower case too, and K is 1024: 128 × 1024 = 131072.
    QTest::newRow("long option with =")
        << "--digits=128k" << 131072 << autoKind << 0 << normal << 0 << 0;
    QTest::newRow("compacted short option")
        << "-d16K" << 16384 << autoKind << 0 << normal << 0 << 0;
    // The parser does not apply the engine's own limit. Such a count is accepted here and fails
    // only when a worker is to compute it.
    QTest::newRow("plain count beyond the engine, as the window takes it")
        << "-d 999999999" << 999999999 << autoKind << 0 << normal << 0 << 0;
    QTest::newRow("one decimal") << "-d 1" << 1 << autoKind << 0 << normal << 0 << 0;
    QTest::newRow("all workers, low") << "-w all -p low" << 8192 << all << 0
                                      << static_cast<int>(ThreadPriority::tpLowest) << 0 << 0;
    // 1024 is the largest worker count; the row with 1025 among the rejected ones is the other
    // side of this limit.
    QTest::newRow("1024 workers, high") << "--workers 1024 --priority high" << 8192 << exact << 1024
                                        << static_cast<int>(ThreadPriority::tpHigher) << 0 << 0;
    // A repeat count and a duration may stand together, and both must arrive. The duration is kept
    // in seconds: 10 × 60 = 600.
    QTest::newRow("repeat and minutes")
        << "-r 3 --duration 10m" << 8192 << autoKind << 0 << normal << 3 << 600;
    QTest::newRow("hours") << "--duration 2h" << 8192 << autoKind << 0 << normal << 0 << 7200;
    QTest::newRow("seconds") << "--duration 90s" << 8192 << autoKind << 0 << normal << 0 << 90;
}

void TestCliOptions::accepted()
{
    QFETCH(QString, line);
    QFETCH(int, digits);
    QFETCH(int, workerKind);
    QFETCH(int, workerCount);
    QFETCH(int, priority);
    QFETCH(int, repeat);
    QFETCH(int, seconds);
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(line));
    // Must come before the optional is dereferenced. It ends the test with the parser's message if
    // the line was refused.
    QVERIFY2(parsed.options, qPrintable(parsed.message));
    const CliOptions &options = *parsed.options;
    QCOMPARE(options.digitCount, digits);
    QCOMPARE(static_cast<int>(options.workers.kind), workerKind);
    // The count has a meaning only for an exact request; for auto and all the number in the table
    // is a filler and is not compared.
    if (options.workers.kind == WorkerRequest::Kind::Exact)
        QCOMPARE(options.workers.count, workerCount);
    QCOMPARE(static_cast<int>(options.priority), priority);
    // 0 can stand for "not given" here and for the duration, because the parser refuses 0 for
    // both, as the rejected rows check.
    QCOMPARE(options.repeat.value_or(0), repeat);
    QCOMPARE(options.duration.value_or(std::chrono::seconds(0)).count(), seconds);
    QCOMPARE(options.isStabilityRun(), repeat != 0 || seconds != 0);
}

void TestCliOptions::tasks_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("task");    // CliTask
    QTest::addColumn<int>("digits");  // the history filter's; 0: any
    QTest::addColumn<int>("workers"); // the same
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("json");
    const int run = static_cast<int>(CliTask::Run);
    const int history = static_cast<int>(CliTask::History);
    const int compare = static_cast<int>(CliTask::Compare);
    const QStringList none;
    // For a run, -d and -w describe the run itself, so the history filter must stay empty; the
    // same two options select stored rounds once --history is given, as two rows below.
    QTest::newRow("a run") << "-d 16K -w 2 --json" << run << 0 << 0 << DefaultHistoryLimit << none
                           << true;
    QTest::newRow("history") << "--history" << history << 0 << 0 << DefaultHistoryLimit << none
                             << false;
    QTest::newRow("history chosen, limited, as JSON")
        << "--history -d 16K -w 2 --limit 5 --json" << history << 16384 << 2 << 5 << none << true;
    QTest::newRow("history of one digit count") << "--history --digits=1M" << history << 1048576
                                                << 0 << DefaultHistoryLimit << none << false;
    QTest::newRow("compare") << "--compare a.json b.json" << compare << 0 << 0
                             << DefaultHistoryLimit
                             << QStringList{QStringLiteral("a.json"), QStringLiteral("b.json")}
                             << false;
    // -d sets the digits of the scaling runs here and must not reach the history filter, hence the
    // 0.
    QTest::newRow("scaling") << "--scaling -d 16K --json" << static_cast<int>(CliTask::Scaling) << 0
                             << 0 << DefaultHistoryLimit << none << true;
    // The files are plain arguments, not values of --compare, so they may stand before it and
    // other options may come between.
    QTest::newRow("compare with the files first, as JSON")
        << "a.json --json --compare" << compare << 0 << 0 << DefaultHistoryLimit
        << QStringList{QStringLiteral("a.json")} << true;
}

void TestCliOptions::tasks()
{
    QFETCH(QString, line);
    QFETCH(int, task);
    QFETCH(int, digits);
    QFETCH(int, workers);
    QFETCH(int, limit);
    QFETCH(QStringList, files);
    QFETCH(bool, json);
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(line));
    QVERIFY2(parsed.options, qPrintable(parsed.message));
    const CliOptions &options = *parsed.options;
    QCOMPARE(static_cast<int>(options.task), task);
    QCOMPARE(options.historyFilter.digits.value_or(0), digits);
    QCOMPARE(options.historyFilter.workers.value_or(0), workers);
    QCOMPARE(options.historyLimit, limit);
    QCOMPARE(options.compareFiles, files);
    QCOMPARE(options.json, json);
}

void TestCliOptions::stabilityOptions_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("untilStable"); // 0: none
    QTest::addColumn<int>("maxRuns");
    QTest::addColumn<int>("warmup");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<int>("seconds"); // 0: none
    const int max = StabilityRule::DefaultMaxRuns;
    // Without a value the percentage is 3.5 and the cap on runs is the rule's default.
    QTest::newRow("until stable alone") << "--until-stable" << 3.5 << max << 0 << false << 0;
    QTest::newRow("percentage and cap")
        << "--until-stable=1.25 --max-runs 50" << 1.25 << 50 << 0 << false << 0;
    QTest::newRow("the last percentage counts")
        << "--until-stable=2 --until-stable=4.5" << 4.5 << max << 0 << false << 0;
    // --until-stable goes together with a duration, though not with --repeat, which is among the
    // rejected rows.
    QTest::newRow("with a duration and warmups")
        << "--until-stable --duration 10m --warmup 2 -v" << 3.5 << max << 2 << true << 600;
    // Unlike --repeat, --warmup takes 0, which means the same as leaving it out.
    QTest::newRow("no warmup") << "-r 3 --warmup 0" << 0.0 << max << 0 << false << 0;
    // Warmup runs alone do not make a stability run: no percentage, repeat count or duration is
    // given, so isStabilityRun must be false.
    QTest::newRow("warmup before a single run") << "--warmup 1" << 0.0 << max << 1 << false << 0;
}

void TestCliOptions::stabilityOptions()
{
    QFETCH(QString, line);
    QFETCH(double, untilStable);
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(line));
    QVERIFY2(parsed.options, qPrintable(parsed.message));
    const CliOptions &options = *parsed.options;
    QCOMPARE(options.untilStable.value_or(0), untilStable);
    // QTEST compares with the column of this name directly, so it needs no QFETCH. The types must
    // match exactly, which is why the duration's count is cast to int below.
    QTEST(options.maxRuns, "maxRuns");
    QTEST(options.warmup, "warmup");
    QTEST(options.verbose, "verbose");
    QTEST(static_cast<int>(options.duration.value_or(std::chrono::seconds(0)).count()), "seconds");
    // Any one of the three options is enough. An untilStable of 0 in the table means that the
    // option was not given, as 0 % is refused.
    QCOMPARE(options.isStabilityRun(), untilStable > 0 || options.repeat || options.duration);
}

void TestCliOptions::coreCycle_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("cycleMs");
    QTest::addColumn<bool>("logical");
    QTest::addColumn<int>("laps"); // 0: as --duration says, or one
    // Without --cycle-time a core gets ten seconds. Times are held in milliseconds here, so that
    // 500ms can be told from 0.
    QTest::newRow("ten seconds on each core") << "--cycle-cores" << 10'000 << false << 0;
    // A cycle time of 0 is valid and means one run per processor, whereas --duration refuses 0s.
    // The repeat count serves as the number of laps.
    QTest::newRow("one run on each cpu, three laps")
        << "--cycle-cores --cycle-time 0s --cycle-logical -r 3" << 0 << true << 3;
    QTest::newRow("milliseconds, for an hour")
        << "--cycle-cores --cycle-time 500ms --duration 1h" << 500 << false << 0;
    QTest::newRow("minutes") << "--cycle-cores --cycle-time 2m" << 120'000 << false << 0;
}

void TestCliOptions::coreCycle()
{
    QFETCH(QString, line);
    QFETCH(int, cycleMs);
    QFETCH(bool, logical);
    QFETCH(int, laps);
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(line));
    QVERIFY2(parsed.options, qPrintable(parsed.message));
    QCOMPARE(parsed.options->task, CliTask::Cycle);
    QCOMPARE(parsed.options->cycleTime.count(), cycleMs);
    QCOMPARE(parsed.options->cycleLogical, logical);
    QCOMPARE(parsed.options->repeat.value_or(0), laps);
}

void TestCliOptions::rejected_data()
{
    // The second column is a part of the message, not the whole of it, so wording around it may
    // change. Rows that give a longer part also fix which option is blamed and which limits are
    // named.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("named"); // what the message must name
    QTest::newRow("unknown option") << "--fast"
                                    << "fast";
    // A suffix does not make every number valid: 16K and 128k are accepted above, 3K is not.
    QTest::newRow("a count not offered") << "-d 3K"
                                         << "3K";
    QTest::newRow("zero digits") << "-d 0"
                                 << "--digits";
    QTest::newRow("negative digits") << "-d -5"
                                     << "--digits";
    QTest::newRow("beyond 32 bits") << "-d 99999999999"
                                    << "--digits";
    // The message names the option as it was typed, with its short name, so the row can only ask
    // for the letter.
    QTest::newRow("digits without a value") << "-d"
                                            << "d";
    QTest::newRow("no workers") << "-w 0"
                                << "--workers";
    QTest::newRow("too many workers") << "-w 1025"
                                      << "1025";
    QTest::newRow("worker word") << "-w many"
                                 << "many";
    QTest::newRow("priority") << "-p realtime"
                              << "realtime";
    QTest::newRow("repeat zero") << "-r 0"
                                 << "--repeat";
    // The message names the upper limit of what it asks for.
    QTest::newRow("repeat beyond 31 bits") << "-r 2147483648"
                                           << "from 1 to 2147483647";
    QTest::newRow("duration unit") << "--duration 5d"
                                   << "5d";
    QTest::newRow("duration without a unit") << "--duration 10"
                                             << "--duration '10'";
    QTest::newRow("duration zero") << "--duration 0s"
                                   << "--duration";
    QTest::newRow("json and quiet") << "--json -q"
                                    << "--quiet";
    QTest::newRow("stray argument") << "8K"
                                    << "8K";
    QTest::newRow("history and compare") << "--history --compare a.json"
                                         << "exclude each other";
    // --json must be taken as an option and not as the file to compare, so no file is left.
    QTest::newRow("compare without a file") << "--compare --json"
                                            << "--compare needs at least one file";
    // A file to compare is no argument of a run, nor of --history.
    QTest::newRow("history with a file") << "--history a.json"
                                         << "'a.json'";
    QTest::newRow("compare and a run's option") << "--compare a.json -r 3"
                                                << "--repeat does not go with --compare";
    QTest::newRow("compare and pinning") << "--compare a.json --pin"
                                         << "--pin does not go with --compare";
    // The documents' own digit and worker counts group them.
    QTest::newRow("compare and digits") << "--compare a.json -d 8K"
                                        << "--digits does not go with --compare";
    QTest::newRow("compare and workers") << "--compare a.json -w 2"
                                         << "--workers does not go with --compare";
    QTest::newRow("history and priority") << "--history -p high"
                                          << "--priority does not go with --history";
    QTest::newRow("history and duration") << "--history --duration 10m"
                                          << "--duration does not go with --history";
    QTest::newRow("history and quiet") << "--history -q"
                                       << "--quiet does not go with --history";
    QTest::newRow("history and no history") << "--history --no-history"
                                            << "--no-history does not go with --history";
    QTest::newRow("history and kernel") << "--history --kernel portable"
                                        << "--kernel does not go with --history";
    // A filter on stored rounds needs a definite worker count, which "auto" does not give.
    QTest::newRow("history of automatic workers") << "--history -w auto"
                                                  << "--workers 'auto'";
    QTest::newRow("history limit zero") << "--history --limit 0"
                                        << "--limit '0'";
    QTest::newRow("limit without history") << "--limit 5"
                                           << "--limit goes only with --history";
    QTest::newRow("until stable and repeat") << "--until-stable -r 5"
                                             << "--until-stable and --repeat exclude each other";
    QTest::newRow("stable at zero percent") << "--until-stable=0"
                                            << "--until-stable '0': give a percentage";
    QTest::newRow("stable at a word") << "--until-stable=abc"
                                      << "--until-stable 'abc'";
    // Together with the row for 0 this bounds the percentage: above 0 and at most 100.
    QTest::newRow("stable above 100 percent") << "--until-stable=100.5"
                                              << "--until-stable '100.5'";
    // An equals sign with nothing after it is an error and must not fall back to the 3.5 % of the
    // option without a value.
    QTest::newRow("stable at an empty percentage") << "--until-stable="
                                                   << "--until-stable ''";
    QTest::newRow("max runs without until stable") << "--max-runs 10"
                                                   << "--max-runs goes only with --until-stable";
    // Three is the fewest runs the rule can judge, so a cap of 2 could never let it decide.
    QTest::newRow("max runs below what the rule judges") << "--until-stable --max-runs 2"
                                                         << "--max-runs '2': give a whole number "
                                                            "from 3";
    QTest::newRow("negative warmup") << "--warmup -1"
                                     << "--warmup '-1'";
    QTest::newRow("warmup word") << "--warmup some"
                                 << "--warmup 'some'";
    QTest::newRow("verbose JSON") << "--json -v"
                                  << "--verbose and --json exclude each other";
    QTest::newRow("verbose and quiet") << "-q --verbose"
                                       << "--verbose and --quiet exclude each other";
    QTest::newRow("history until stable") << "--history --until-stable"
                                          << "--until-stable does not go with --history";
    QTest::newRow("compare with warmup") << "--compare a.json --warmup 1"
                                         << "--warmup does not go with --compare";
    // The cycle has one worker, and pins it itself.
    QTest::newRow("cycle and workers") << "--cycle-cores -w 2"
                                       << "--workers does not go with --cycle-cores";
    QTest::newRow("cycle and pinning") << "--cycle-cores --pin"
                                       << "--pin does not go with --cycle-cores";
    QTest::newRow("cycle until stable") << "--cycle-cores --until-stable"
                                        << "--until-stable does not go with --cycle-cores";
    QTest::newRow("cycle time without a cycle") << "--cycle-time 5s"
                                                << "--cycle-time goes only with --cycle-cores";
    QTest::newRow("logical cpus without a cycle") << "--cycle-logical -r 2"
                                                  << "--cycle-logical goes only with --cycle-cores";
    QTest::newRow("cycle time without a unit") << "--cycle-cores --cycle-time 10"
                                               << "--cycle-time '10'";
    // The value begins with a dash but must still be read as the value of --cycle-time, so that
    // the message can quote it.
    QTest::newRow("negative cycle time") << "--cycle-cores --cycle-time -1s"
                                         << "--cycle-time '-1s'";
    QTest::newRow("history and cycle") << "--history --cycle-cores"
                                       << "--cycle-cores does not go with --history";
    QTest::newRow("compare and cycle") << "--compare a.json --cycle-cores"
                                       << "--cycle-cores does not go with --compare";
    // --duration keeps whole seconds.
    QTest::newRow("duration in milliseconds") << "--duration 500ms"
                                              << "--duration '500ms'";
    QTest::newRow("trace to standard output")
        << "--trace -"
        << "--trace '-': standard output carries the report; give a file name";
    QTest::newRow("trace to standard output beside the JSON report")
        << "--json --trace -"
        << "standard output carries the report";
    QTest::newRow("history and trace") << "--history --trace t.csv"
                                       << "--trace does not go with --history";
    // Scaling chooses the workers, pins them and repeats each count until it settles.
    QTest::newRow("scaling and workers") << "--scaling -w 2"
                                         << "--workers does not go with --scaling";
    QTest::newRow("scaling and pinning") << "--pin --scaling"
                                         << "--pin does not go with --scaling";
    QTest::newRow("scaling and repeat") << "--scaling -r 5"
                                        << "--repeat does not go with --scaling";
    QTest::newRow("scaling and duration") << "--scaling --duration 1m"
                                          << "--duration does not go with --scaling";
    QTest::newRow("scaling and keep going") << "--scaling --keep-going"
                                            << "--keep-going does not go with --scaling";
    QTest::newRow("scaling and history") << "--scaling --history"
                                         << "--scaling and --history exclude each other";
    QTest::newRow("scaling and compare") << "--compare a.json --scaling"
                                         << "--scaling and --compare exclude each other";
    QTest::newRow("scaling with a file") << "--scaling a.json"
                                         << "'a.json'";
    QTest::newRow("scaling and warmup") << "--scaling --warmup 1"
                                        << "--warmup does not go with --scaling";
    QTest::newRow("scaling and cycle") << "--scaling --cycle-cores"
                                       << "--cycle-cores does not go with --scaling";
    // The rule that --json and --quiet exclude each other is not tied to plain runs and must hold
    // for this task as well.
    QTest::newRow("scaling and quiet JSON") << "--scaling --json -q"
                                            << "exclude each other";
}

void TestCliOptions::rejected()
{
    QFETCH(QString, line);
    QFETCH(QString, named);
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(line));
    QVERIFY(!parsed.options);
    QCOMPARE(parsed.exitStatus, 1);
    // One line in the form of every error line, naming what is wrong and pointing to the help;
    // Qt's own texts too.
    QCOMPARE(parsed.message.count(u'\n'), 1);
    QVERIFY2(parsed.message.contains(named), qPrintable(parsed.message));
    // The form is the program's name, a problem that starts without a capital and ends without a
    // full stop, and the pointer to the help, for example "nolvak-cli: missing value after '-d'
    // (see nolvak-cli --help)". The dot does not match a line end, so the text cannot spread over
    // lines. Being static, the expression is built once for all rows.
    static const QRegularExpression form(
        QStringLiteral(R"re(^nolvak-cli: [^A-Z].*[^.] \(see nolvak-cli --help\)\n$)re"));
    QVERIFY2(form.match(parsed.message).hasMatch(), qPrintable(parsed.message));
}

// The help fits a terminal of 80 columns and ends with the exit statuses, as the manual has them.
void TestCliOptions::helpFitsATerminal()
{
    const ParsedCommandLine parsed = ParseCommandLine(Arguments(QStringLiteral("--help")));
    // The help comes back like an error, as a message without options; only the exit status tells
    // the two apart.
    QVERIFY(!parsed.options);
    QCOMPARE(parsed.exitStatus, 0);
    for (const QString &line : parsed.message.split(u'\n'))
        QVERIFY2(line.size() <= 80, qPrintable(line));
    // Takes everything after the heading. If the heading were missing the text would be empty, and
    // the first status looked for would fail the test.
    const QString statuses = parsed.message.section(QStringLiteral("\nExit status:\n"), 1);
    // The line end before the first status belongs to the heading cut off above, so that one is
    // found at the very start of the text and the others after a line end. The blanks around the
    // numbers keep a number within a sentence from matching.
    for (const char *status : {"  0 ", "  1 ", "  2 ", "  3 ", "  130, 143 "})
        QVERIFY2(statuses.contains(QLatin1String("\n") + QLatin1String(status)) ||
                     statuses.startsWith(QLatin1String(status)),
                 status);
}

void TestCliOptions::kernelNotRunHere()
{
    // The reference and portable kernels run everywhere; no processor runs both AVX-512 and NEON.
    for (const char *name : {"reference", "portable", "auto"})
        QVERIFY(
            ParseCommandLine(Arguments(QStringLiteral("--kernel ") + QLatin1String(name))).options);
    // Picks a kernel that cannot run on the machine at hand, whatever it is: if AVX-512 runs, the
    // processor is no ARM one and NEON is missing; otherwise avx512 itself is the missing one.
    const QString missing = SpigotKernels::Supported(SpigotKernel::Avx512)
                                ? QStringLiteral("neon")
                                : QStringLiteral("avx512");
    const ParsedCommandLine parsed =
        ParseCommandLine(Arguments(QStringLiteral("--kernel ") + missing));
    QVERIFY(!parsed.options);
    QCOMPARE(parsed.exitStatus, 1);
    QVERIFY(parsed.message.contains(missing));
    // Besides the refused name the message must offer one that does run here.
    QVERIFY(parsed.message.contains(QStringLiteral("portable")));
}

void TestCliOptions::sentenceAsProblem_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("problem");
    // Two changes turn a sentence into a problem: the first letter becomes small and the full stop
    // at the end goes.
    QTest::newRow("Qt's parser") << "Missing value after '-d'."
                                 << "missing value after '-d'";
    QTest::newRow("C library") << "No space left on device"
                               << "no space left on device";
    // The first letter stays capital where it belongs to an abbreviation: in "I/O" and "RPC" no
    // small letter follows it, as one does in "Missing" and "No".
    QTest::newRow("abbreviation") << "I/O error"
                                  << "I/O error";
    QTest::newRow("acronym") << "RPC struct is bad"
                             << "RPC struct is bad";
}

void TestCliOptions::sentenceAsProblem()
{
    QFETCH(QString, sentence);
    QFETCH(QString, problem);
    QCOMPARE(AsProblem(sentence), problem);
}

void TestCliOptions::placement_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<int>("physicalCores");
    QTest::addColumn<QList<int>>("coreCpus");
    // QList<int>(4, -1) in round brackets is four entries of -1, that is, four unpinned workers;
    // in braces it would be the two entries 4 and -1. The rows use both forms on purpose.
    QTest::addColumn<QList<int>>("expected"); // -1: not pinned
    QTest::addColumn<bool>("error");
    const int autoKind = static_cast<int>(WorkerRequest::Kind::Auto);
    const int all = static_cast<int>(WorkerRequest::Kind::All);
    const int exact = static_cast<int>(WorkerRequest::Kind::Exact);
    // Auto does not simply take the number of cores: six cores give four workers, three give two,
    // and an unknown count of 0 still gives one.
    QTest::newRow("auto on six cores picks four, as the window")
        << autoKind << 0 << false << 6 << QList<int>{0, 1, 2, 3, 4, 5} << QList<int>(4, -1)
        << false;
    QTest::newRow("auto on three cores picks two")
        << autoKind << 0 << false << 3 << QList<int>{0, 1, 2} << QList<int>(2, -1) << false;
    QTest::newRow("auto without a core count runs one")
        << autoKind << 0 << false << 0 << QList<int>{} << QList<int>(1, -1) << false;
    // Here the two counts disagree: physicalCores says 2, but the list has a processor for each of
    // four cores. The list decides for "all".
    QTest::newRow("all counts every socket's cores")
        << all << 0 << false << 2 << QList<int>{0, 1, 4, 5} << QList<int>(4, -1) << false;
    // With an empty list there is nothing to count, so physicalCores is used instead.
    QTest::newRow("all without a topology takes the banner's count")
        << all << 0 << false << 3 << QList<int>{} << QList<int>(3, -1) << false;
    QTest::newRow("pinned: one SMT sibling of each core")
        << all << 0 << true << 4 << QList<int>{0, 2, 4, 6} << QList<int>{0, 2, 4, 6} << false;
    // The processors are taken from the front of the list in its order, so two workers get 0 and
    // 2.
    QTest::newRow("pinned: fewer workers than cores")
        << exact << 2 << true << 4 << QList<int>{0, 2, 4, 6} << QList<int>{0, 2} << false;
    // Pinning five workers to four cores would make two of them share one, so the whole request
    // fails: the error is set and no worker is placed, not even the four that would fit.
    QTest::newRow("pinned: more workers than cores")
        << exact << 5 << true << 4 << QList<int>{0, 2, 4, 6} << QList<int>{} << true;
    // Without pinning the same request is allowed, as the system's scheduler spreads the workers.
    QTest::newRow("unpinned: more workers than cores")
        << exact << 5 << false << 4 << QList<int>{0, 2, 4, 6} << QList<int>(5, -1) << false;
}

void TestCliOptions::placement()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(bool, pin);
    QFETCH(int, physicalCores);
    QFETCH(QList<int>, coreCpus);
    QFETCH(QList<int>, expected);
    QFETCH(bool, error);
    const WorkerPlacement placement =
        PlaceWorkers({static_cast<WorkerRequest::Kind>(kind), count}, pin,
                     static_cast<unsigned>(physicalCores), {coreCpus.begin(), coreCpus.end()});
    // Only whether there is an error is compared, not its wording.
    QCOMPARE(!placement.error.isEmpty(), error);
    QList<int> cpus;
    // An empty optional means that the worker is not pinned. It becomes -1, which cannot be
    // mistaken for a processor because their numbers start at 0.
    for (const std::optional<int> &cpu : placement.cpus)
        cpus << cpu.value_or(-1);
    QCOMPARE(cpus, expected);
}

QTEST_GUILESS_MAIN(TestCliOptions)
#include "tst_clioptions.moc"
