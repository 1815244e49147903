/*
 * Turns an argument list into either a filled CliOptions or a text with an exit status: the early
 * returns carry a message and no options, the last one options and no message. The percentage of
 * --until-stable is taken off first, then QCommandLineParser reads the rest, and --help and
 * --version are answered before a value is judged. Next the switches settle options.task, and the
 * options that do not go with it are refused. The values are parsed last, in an order that
 * matters, since later checks read options.task, options.repeat and options.untilStable. The first
 * problem met ends the reading, so one call reports one error.
 */
#include "cli/CliOptions.h"

#include "cli/ErrorLine.h"
#include "cli/OptionValues.h"
#include "env/DigitCount.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <limits>

namespace {

const QString Program = QStringLiteral("nolvak-cli");

// Qt's usage line names the program as it was called, a path perhaps wider than the terminal:
// its file name is enough.
QString HelpText(const QCommandLineParser &parser)
{
    // The name to look for comes from QCoreApplication, not from the list being parsed, which this
    // function does not get.
    QString help = parser.helpText();
    const QString called = QCoreApplication::arguments().value(0);
    // indexOf() finds an empty string at position 0, so an empty name is treated as not found.
    const qsizetype at = called.isEmpty() ? -1 : help.indexOf(called);
    // Only a match before the first line break, in the usage line, is shortened: the same text
    // further down belongs to a description and stays. For /opt/bin/nolvak-cli the line then names
    // nolvak-cli alone.
    if (at >= 0 && at < help.indexOf(u'\n'))
        help.replace(at, called.size(), QFileInfo(called).fileName());
    return help;
}

// Ends the line itself, as the help and version texts do, so whoever prints
// ParsedCommandLine::message adds nothing to it.
QString UsageError(const QString &problem)
{
    return UsageErrorLine(problem) + u'\n';
}

// One arg() call fills the three places in a single pass. A value typed as %3 is therefore shown
// as typed, where chained calls would take it for a place and put the expectation there.
QString BadValue(const QString &option, const QString &value, const QString &expected)
{
    return UsageError(QStringLiteral("%1 '%2': %3").arg(option, value, expected));
}

// After the options in --help, as the manual gives them.
const QString ExitStatusHelp =
    QStringLiteral("\nExit status:\n"
                   "  0         every result right, or for other counts the workers agree\n"
                   "  1         a usage error, or standard output could not be written;\n"
                   "            --history: the results database cannot be read;\n"
                   "            --compare: no document is left to compare;\n"
                   "            --trace: its file cannot be opened\n"
                   "  2         a wrong or disagreeing result\n"
                   "  3         a failed run\n"
                   "  130, 143  SIGINT or SIGTERM stopped the workers; what finished is reported\n"
                   "When several apply, 2 comes before 3, and 3 before 130 and 143.\n");

// Walks the same list as ParseKernel, so the names in the error text are the ones that it accepts
// besides auto.
QString RunnableKernelNames()
{
    QStringList names;
    for (const SpigotKernel kernel : SpigotKernels::Runnable())
        names << QString::fromLatin1(SpigotKernels::Name(kernel));
    return names.join(QStringLiteral(", "));
}

// The comparison is exact, case included. A kernel that exists but that this processor cannot run
// is absent from Runnable() and gives nullopt, just as an unknown name does.
std::optional<SpigotKernel> ParseKernel(const QString &text)
{
    // auto is resolved here, so options.kernel holds a definite kernel and the report can name the
    // one that ran.
    if (text == QLatin1StringView("auto"))
        return SpigotKernels::Best();
    for (const SpigotKernel kernel : SpigotKernels::Runnable())
        if (text == QLatin1StringView(SpigotKernels::Name(kernel)))
            return kernel;
    return std::nullopt;
}

// The first of options that the command line gives, by its long name; empty for none.
QString FirstGiven(const QCommandLineParser &parser, const QList<QCommandLineOption> &options)
{
    // The order of options decides, not that of the command line: for -r 3 --pin, a list with pin
    // before repeat gives --pin. isSet() is false for an option that merely has its default value,
    // so the defaults of -d and -w are not taken as given. The last name is the long one because
    // the options with two names are declared short name first.
    for (const QCommandLineOption &option : options)
        if (parser.isSet(option))
            return QStringLiteral("--") + option.names().constLast();
    return {};
}

// Kept with its dashes because it is compared with raw arguments; the option itself is declared
// with mid(2), as QCommandLineOption takes names without them.
const QString UntilStableName = QStringLiteral("--until-stable");

// QCommandLineParser has no option whose value may be left out: --until-stable is a switch to it,
// and the percentage of --until-stable=PCT is taken off before it reads the line.
struct UntilStableArguments
{
    // As many entries as were given and in the same order, the program name included; only the
    // text of --until-stable=PCT entries changes.
    QStringList arguments;
    std::optional<QString> percent; // the last one given
};

// For nolvak-cli --until-stable=2.5 -v it returns nolvak-cli --until-stable -v and the percentage
// 2.5. The percentage is still text here; ParseCommandLine judges it, so that a bad one is
// reported like other bad values.
UntilStableArguments TakeUntilStablePercent(const QStringList &arguments)
{
    UntilStableArguments taken;
    const QString withValue = UntilStableName + u'=';
    bool optionsOver = false;
    for (const QString &argument : arguments) {
        // Once -- has been seen the flag stays true: the parser takes what follows as positional
        // arguments, so --until-stable=3 after it is a file name and must keep its value.
        optionsOver = optionsOver || argument == QLatin1StringView("--");
        if (!optionsOver && argument.startsWith(withValue)) {
            // For --until-stable= with nothing behind it this is an empty string, not a missing
            // one, so the default percentage does not step in for it later.
            taken.percent = argument.mid(withValue.size());
            // The bare switch takes the place of the argument so that isSet(untilStable) is true
            // with or without a percentage.
            taken.arguments << UntilStableName;
        } else {
            taken.arguments << argument;
        }
    }
    return taken;
}

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList &givenArguments)
{
    const UntilStableArguments untilStableArguments = TakeUntilStablePercent(givenArguments);
    // A reference into untilStableArguments, which stays alive to the end of the function; its
    // percent is read only after the parsing, with the other values.
    const QStringList &arguments = untilStableArguments.arguments;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Computes the decimals of pi with the Rabinowitz-Wagon spigot on one or more\n"
        "worker threads, as the Nolvak window does, and reports each worker's time,\n"
        "CRC-32 and verdict. Lists the rounds it stored, and ranks machines by their\n"
        "result documents."));
    // Lets short options share one dash and a value follow its letter: -qp low is -q -p low, and
    // -r5 is -r 5.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    // Declared by hand because addVersionOption() would also claim -v, which is --verbose here.
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version and end."));
    // The default is text like a typed value and goes through ParseDigitCount below, so there is
    // one path for both. The same holds for --workers, --priority and --kernel.
    const QCommandLineOption digits(
        {QStringLiteral("d"), QStringLiteral("digits")},
        QStringLiteral("Decimals each worker computes: %1, or a whole number (default 8K).")
            .arg(OfferedDigitCountNames().join(QStringLiteral(", "))),
        QStringLiteral("N"), QStringLiteral("8K"));
    const QCommandLineOption workers(
        {QStringLiteral("w"), QStringLiteral("workers")},
        QStringLiteral("auto (1, 2 or 4 by the physical cores, as the window picks; the default), "
                       "all (one per physical core) or 1 to %1.")
            .arg(MaxWorkers),
        QStringLiteral("N|auto|all"), QStringLiteral("auto"));
    const QCommandLineOption priority({QStringLiteral("p"), QStringLiteral("priority")},
                                      QStringLiteral("Worker thread priority (default normal)."),
                                      QStringLiteral("low|normal|high"), QStringLiteral("normal"));
    const QCommandLineOption kernel(
        QStringLiteral("kernel"),
        QStringLiteral("Engine kernel: auto (the fastest this processor runs; the default), "
                       "avx512, avx2, neon, portable or reference."),
        QStringLiteral("NAME"), QStringLiteral("auto"));
    const QCommandLineOption pin(QStringLiteral("pin"),
                                 QStringLiteral("Run worker k on physical core k, on one logical "
                                                "CPU of it."));
    const QCommandLineOption repeat({QStringLiteral("r"), QStringLiteral("repeat")},
                                    QStringLiteral("Stability run: repeat the run N times."),
                                    QStringLiteral("N"));
    const QCommandLineOption duration(
        QStringLiteral("duration"),
        QStringLiteral("Stability run: repeat until TIME has passed (90s, 10m, 2h)."),
        QStringLiteral("TIME"));
    // arg() replaces only a % that a digit follows, so the percent signs in this text stay while
    // %1 and %2 are filled.
    const QCommandLineOption untilStable(
        UntilStableName.mid(2),
        QStringLiteral("Stability run: repeat until the round means of the latest %1 runs vary by "
                       "less than %2 % (--until-stable=PCT: by less than PCT %), at most "
                       "--max-runs times; disturbed runs are repeated, not counted.")
            .arg(StabilityRule::JudgedRuns)
            .arg(StabilityRule::DefaultPercent));
    // No default is given to the parser: without the option, options.maxRuns keeps the value that
    // CliOptions starts with. --limit works the same way.
    const QCommandLineOption maxRuns(
        QStringLiteral("max-runs"),
        QStringLiteral("With --until-stable or --scaling: at most N runs, disturbed ones included "
                       "(default %1).")
            .arg(StabilityRule::DefaultMaxRuns),
        QStringLiteral("N"));
    const QCommandLineOption warmup(
        QStringLiteral("warmup"),
        QStringLiteral("Run K rounds first that count for nothing: not in the statistics, not "
                       "stored, not compared."),
        QStringLiteral("K"));
    const QCommandLineOption verbose({QStringLiteral("v"), QStringLiteral("verbose")},
                                     QStringLiteral("A line for every run of a stability run."));
    const QCommandLineOption keepGoing(
        QStringLiteral("keep-going"),
        QStringLiteral("Go on after a wrong or failed result in a stability run."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Write one JSON document instead of the text."));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("Write only the final line, the mean time."));
    const QCommandLineOption noHistory(
        QStringLiteral("no-history"),
        QStringLiteral("Keep this run out of the results database of finished runs."));
    const QCommandLineOption history(
        QStringLiteral("history"),
        QStringLiteral("List the rounds of the results database, newest first; -d and -w choose "
                       "them, --json writes them whole."));
    const QCommandLineOption limit(
        QStringLiteral("limit"),
        QStringLiteral("With --history: the newest N rounds (default %1).")
            .arg(DefaultHistoryLimit),
        QStringLiteral("N"));
    const QCommandLineOption compare(
        QStringLiteral("compare"),
        QStringLiteral("Rank the machines of the result documents (--json output) in the FILEs by "
                       "their mean time, fastest first."));
    const QCommandLineOption cycleCores(
        QStringLiteral("cycle-cores"),
        QStringLiteral("One worker, pinned to each physical core in turn for --cycle-time, lap "
                       "after lap: -r N laps or for --duration; one lap with neither."));
    const QCommandLineOption cycleTime(
        QStringLiteral("cycle-time"),
        QStringLiteral("With --cycle-cores: runs on each core until TIME has passed (500ms, 10s, "
                       "2m; default 10s; 0s for one run)."),
        QStringLiteral("TIME"), QStringLiteral("10s"));
    const QCommandLineOption cycleLogical(
        QStringLiteral("cycle-logical"),
        QStringLiteral("With --cycle-cores: each logical CPU in turn, SMT siblings apart."));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral(
            "Write a CSV row twice a second to FILE: each worker's CPU, clock, processor "
            "share and progress, the temperature, throttling and power source. Not -: "
            "standard output carries the report."),
        QStringLiteral("FILE"));
    const QCommandLineOption scaling(
        QStringLiteral("scaling"),
        QStringLiteral("Run the digits on 1, 2, 4 ... workers, one per physical core, up to every "
                       "core, then on every logical CPU; repeat each count until its time "
                       "settles, and report the speed-up over one worker."));
    // The help lists the options in this order. An option missing here would be unknown to
    // parse(), and asking isSet() about it would give false.
    parser.addOptions({help,    version,    digits,      workers,     priority, kernel,    pin,
                       repeat,  duration,   untilStable, maxRuns,     warmup,   keepGoing, json,
                       quiet,   verbose,    noHistory,   trace,       history,  limit,     compare,
                       scaling, cycleCores, cycleTime,   cycleLogical});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("With --compare: a file of one result document or "
                                                "an array of them."),
                                 QStringLiteral("[FILE...]"));

    // parse() only reports failure, where process() would print and end the program by itself;
    // this way the text and the status go back to the caller.
    if (!parser.parse(arguments))
        return {std::nullopt, UsageError(AsProblem(parser.errorText())), 1};
    // Answered before the checks of values and combinations, so --help --limit x still shows the
    // help. An unknown option is refused even beside --help, since parse() has failed by then.
    if (parser.isSet(help))
        return {std::nullopt, HelpText(parser) + ExitStatusHelp, 0};
    if (parser.isSet(version))
        return {std::nullopt,
                Program + QStringLiteral(" ") + QCoreApplication::applicationVersion() +
                    QStringLiteral("\n"),
                0};
    const QStringList files = parser.positionalArguments();
    // Only --compare takes files. Without it the first stray argument is named, also one that
    // follows --.
    if (!parser.isSet(compare) && !files.isEmpty())
        return {std::nullopt,
                UsageError(QStringLiteral("unexpected argument '%1'").arg(files.constFirst())), 1};

    CliOptions options;
    // Tested before either sets the task; otherwise the block for --compare would overwrite
    // CliTask::History.
    if (parser.isSet(history) && parser.isSet(compare))
        return {std::nullopt,
                UsageError(QStringLiteral("--history and --compare exclude each other")), 1};
    // -d, -w, --limit and --json are not in the list of refused options because they choose or
    // format the stored rounds. --scaling, --cycle-time and --cycle-logical are missing too, but
    // their own checks further down refuse them. A new option that only runs use has to join the
    // list, or --history would accept it without effect.
    if (parser.isSet(history)) {
        options.task = CliTask::History;
        // It reads what runs left.
        const QString given =
            FirstGiven(parser, {priority, kernel, pin, repeat, duration, untilStable, maxRuns,
                                warmup, keepGoing, quiet, verbose, noHistory, trace, cycleCores});
        if (!given.isEmpty())
            return {std::nullopt,
                    UsageError(QStringLiteral("%1 does not go with --history").arg(given)), 1};
    }
    // Here -d and -w are refused as well, but only when typed: their default values do not count
    // as set.
    if (parser.isSet(compare)) {
        options.task = CliTask::Compare;
        options.compareFiles = files;
        // The documents' own digit and worker counts group them.
        const QString given = FirstGiven(parser, {digits, workers, priority, kernel, pin, repeat,
                                                  duration, untilStable, maxRuns, warmup, keepGoing,
                                                  quiet, verbose, noHistory, trace, cycleCores});
        if (!given.isEmpty())
            return {std::nullopt,
                    UsageError(QStringLiteral("%1 does not go with --compare").arg(given)), 1};
        // Comes after the check of the options, so --compare --pin without a file complains about
        // --pin first.
        if (files.isEmpty())
            return {std::nullopt, UsageError(QStringLiteral("--compare needs at least one file")),
                    1};
    }
    // A task other than Run can only be History or Compare at this point, because Cycle is
    // assigned further down. That is why the message needs to choose between just two names.
    if (parser.isSet(scaling)) {
        if (options.task != CliTask::Run)
            return {
                std::nullopt,
                UsageError(QStringLiteral("--scaling and --%1 exclude each other")
                               .arg(options.task == CliTask::History ? QStringLiteral("history")
                                                                     : QStringLiteral("compare"))),
                1};
        // --until-stable and --max-runs are not refused: they can set when a count is settled and
        // how many runs it may take.
        options.task = CliTask::Scaling;
        // It chooses the workers, pins them, and repeats each count until it settles.
        const QString given = FirstGiven(
            parser, {workers, pin, repeat, duration, keepGoing, warmup, verbose, cycleCores});
        if (!given.isEmpty())
            return {std::nullopt,
                    UsageError(QStringLiteral("%1 does not go with --scaling").arg(given)), 1};
    }
    // Has to follow the choice of task. Refusing the option here also means that its value is
    // parsed only in the History block below.
    if (parser.isSet(limit) && options.task != CliTask::History)
        return {std::nullopt, UsageError(QStringLiteral("--limit goes only with --history")), 1};
    // --history, --compare and --scaling have refused --cycle-cores by now, so it meets only a
    // plain run. -r and --duration remain allowed, as they limit the laps. --max-runs is not in
    // the list, yet it fails later, since it needs --until-stable or --scaling.
    if (parser.isSet(cycleCores) && options.task == CliTask::Run) {
        options.task = CliTask::Cycle;
        // One worker, and the cycle pins it.
        const QString given = FirstGiven(parser, {workers, pin, untilStable, warmup, verbose});
        if (!given.isEmpty())
            return {std::nullopt,
                    UsageError(QStringLiteral("%1 does not go with --cycle-cores").arg(given)), 1};
    }
    // Stands after the block above because it relies on CliTask::Cycle being set there; the two
    // options change nothing in another task.
    if (const QString given = FirstGiven(parser, {cycleTime, cycleLogical});
        !given.isEmpty() && options.task != CliTask::Cycle)
        return {std::nullopt,
                UsageError(QStringLiteral("%1 goes only with --cycle-cores").arg(given)), 1};
    // The parsed value is used only when the option is typed. Otherwise options.cycleTime keeps
    // the ten seconds set in CliOptions, so a change of the default concerns the header as well as
    // the option and its help text.
    if (parser.isSet(cycleTime)) {
        const std::optional<std::chrono::milliseconds> turn =
            ParseCycleTime(parser.value(cycleTime));
        if (!turn)
            return {std::nullopt,
                    BadValue(QStringLiteral("--cycle-time"), parser.value(cycleTime),
                             QStringLiteral("give a time such as 500ms, 10s or 2m, at most a "
                                            "year")),
                    1};
        options.cycleTime = *turn;
    }
    options.cycleLogical = parser.isSet(cycleLogical);

    // These four values are parsed for every task that gets this far: value() gives the default
    // when the option is absent, so a plain --history passes through with 8K and auto.
    const auto digitCount = ParseDigitCount(parser.value(digits));
    if (!digitCount)
        return {std::nullopt,
                BadValue(QStringLiteral("--digits"), parser.value(digits),
                         QStringLiteral("give %1 or a whole number from 1 to %2")
                             .arg(OfferedDigitCountNames().join(QStringLiteral(", ")))
                             .arg(MaximumDigitCount)),
                1};
    options.digitCount = *digitCount;

    const auto workerRequest = ParseWorkerRequest(parser.value(workers));
    if (!workerRequest)
        return {std::nullopt,
                BadValue(QStringLiteral("--workers"), parser.value(workers),
                         QStringLiteral("give auto, all or a number from 1 to %1").arg(MaxWorkers)),
                1};
    // auto and all stay requests here. They become a number of workers when the run places them on
    // the cores, so only an Exact request has a count to read.
    options.workers = *workerRequest;

    const auto level = ParsePriority(parser.value(priority));
    if (!level)
        return {std::nullopt,
                BadValue(QStringLiteral("--priority"), parser.value(priority),
                         QStringLiteral("give low, normal or high")),
                1};
    options.priority = *level;
    // The name is kept as typed beside the level because the report shows what was asked for next
    // to the priority in force.
    options.priorityName = parser.value(priority);

    // Fails for a misspelt name and for a kernel this processor lacks alike, hence a message that
    // lists what would work.
    const auto chosenKernel = ParseKernel(parser.value(kernel));
    if (!chosenKernel)
        return {std::nullopt,
                BadValue(QStringLiteral("--kernel"), parser.value(kernel),
                         QStringLiteral("not a kernel this processor runs; it runs auto, %1")
                             .arg(RunnableKernelNames())),
                1};
    options.kernel = *chosenKernel;

    // An empty options.repeat means no limit by number of runs. It may be empty only when the
    // option is absent: given but unreadable, zero or too large, it is an error and not a run
    // without a limit.
    if (parser.isSet(repeat)) {
        options.repeat = ParsePositive(parser.value(repeat));
        if (!options.repeat)
            return {std::nullopt,
                    BadValue(QStringLiteral("--repeat"), parser.value(repeat),
                             QStringLiteral("give a whole number from 1 to %1")
                                 .arg(std::numeric_limits<int>::max())),
                    1};
    }
    if (parser.isSet(duration)) {
        options.duration = ParseDuration(parser.value(duration));
        if (!options.duration)
            return {std::nullopt,
                    BadValue(QStringLiteral("--duration"), parser.value(duration),
                             QStringLiteral("give a time such as 90s, 10m or 2h, at most a year")),
                    1};
    }
    // Reads options.repeat, so it must stay below the parsing of --repeat. --duration may be
    // combined with it: the run ends at whichever comes first.
    if (parser.isSet(untilStable)) {
        if (options.repeat)
            return {std::nullopt,
                    UsageError(QStringLiteral("--until-stable and --repeat exclude each other")),
                    1};
        // The default is turned into text to share the parsing and the error message with a typed
        // percentage. A later bare switch does not clear an earlier percentage: --until-stable=3
        // --until-stable gives 3.
        const QString percent =
            untilStableArguments.percent.value_or(QString::number(StabilityRule::DefaultPercent));
        options.untilStable = ParsePercent(percent);
        if (!options.untilStable)
            return {std::nullopt,
                    BadValue(UntilStableName, percent,
                             QStringLiteral("give a percentage above 0 and at most 100, such as "
                                            "--until-stable=2.5")),
                    1};
    }
    // Needs options.untilStable and the task settled above. With neither --until-stable nor
    // --scaling a limit on runs would have no rule to limit, as --repeat already gives an exact
    // number.
    if (parser.isSet(maxRuns)) {
        if (!options.untilStable && options.task != CliTask::Scaling)
            return {std::nullopt,
                    UsageError(QStringLiteral("--max-runs goes only with --until-stable or "
                                              "--scaling")),
                    1};
        const std::optional<int> count = ParsePositive(parser.value(maxRuns));
        // A count below MinimumRuns is refused rather than raised to it, and the message names
        // that lower bound.
        if (!count || *count < StabilityRule::MinimumRuns)
            return {std::nullopt,
                    BadValue(QStringLiteral("--max-runs"), parser.value(maxRuns),
                             QStringLiteral("give a whole number from %1 to %2")
                                 .arg(StabilityRule::MinimumRuns)
                                 .arg(std::numeric_limits<int>::max())),
                    1};
        options.maxRuns = *count;
    }
    // ParseCount rather than ParsePositive, since 0 is allowed here and equals leaving the option
    // out.
    if (parser.isSet(warmup)) {
        const std::optional<int> count = ParseCount(parser.value(warmup));
        if (!count)
            return {std::nullopt,
                    BadValue(QStringLiteral("--warmup"), parser.value(warmup),
                             QStringLiteral("give a whole number from 0 to %1")
                                 .arg(std::numeric_limits<int>::max())),
                    1};
        options.warmup = *count;
    }
    if (options.task == CliTask::History) {
        // Filters by the count only when -d was typed. Without this test a plain --history would
        // list just the rounds of the default 8K.
        if (parser.isSet(digits))
            options.historyFilter.digits = options.digitCount;
        // A filter needs a number, so a typed auto or all is refused, while the default auto of an
        // absent -w means no filter. After this check the kind is Exact and workers.count can be
        // copied.
        if (parser.isSet(workers) && options.workers.kind != WorkerRequest::Kind::Exact)
            return {std::nullopt,
                    BadValue(QStringLiteral("--workers"), parser.value(workers),
                             QStringLiteral("give the number of workers, from 1 to %1, whose "
                                            "rounds to list")
                                 .arg(MaxWorkers)),
                    1};
        if (parser.isSet(workers))
            options.historyFilter.workers = options.workers.count;
        if (parser.isSet(limit)) {
            const std::optional<int> count = ParsePositive(parser.value(limit));
            if (!count)
                return {std::nullopt,
                        BadValue(QStringLiteral("--limit"), parser.value(limit),
                                 QStringLiteral("give a whole number from 1 to %1")
                                     .arg(std::numeric_limits<int>::max())),
                        1};
            options.historyLimit = *count;
        }
    }
    // Stays empty without --trace, and an empty optional is unequal to any text, so the comparison
    // with - below needs no test of its own. Behind that comparison the value is there to be
    // dereferenced.
    if (parser.isSet(trace))
        options.traceFile = parser.value(trace);
    // Text or JSON, the report is what standard output carries.
    if (options.traceFile == u"-")
        return {std::nullopt,
                BadValue(QStringLiteral("--trace"), *options.traceFile,
                         QStringLiteral("standard output carries the report; give a file name")),
                1};
    options.pin = parser.isSet(pin);
    options.keepGoing = parser.isSet(keepGoing);
    options.json = parser.isSet(json);
    options.quiet = parser.isSet(quiet);
    options.verbose = parser.isSet(verbose);
    options.noHistory = parser.isSet(noHistory);
    // The two ask for different contents of standard output: a whole document or the final line
    // alone.
    if (options.json && options.quiet)
        return {std::nullopt, UsageError(QStringLiteral("--json and --quiet exclude each other")),
                1};
    // At most one of json and quiet is set after the check above, so naming one of them tells the
    // whole conflict.
    if (options.verbose && (options.json || options.quiet))
        return {std::nullopt,
                UsageError(
                    QStringLiteral("--verbose and %1 exclude each other")
                        .arg(options.json ? QStringLiteral("--json") : QStringLiteral("--quiet"))),
                1};
    return {options, QString(), 0};
}
