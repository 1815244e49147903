#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/CompareCommand.h"
#include "cli/CoreCycle.h"
#include "cli/CycleCommand.h"
#include "cli/ExitStatus.h"
#include "cli/HistoryCommand.h"
#include "cli/ScalingCommand.h"
#include "cli/TextReport.h"
#include "cli/WorkerPlacement.h"
#include "env/AllowedCpus.h"
#include "env/CpuDirectory.h"
#include "env/SignalToEventLoop.h"
#include "env/SystemFacts.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // A closed standard output stays unwritable: left closed, its descriptor would go to the next
    // file that the program opens, and the output with it.
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1)
        open("/dev/null", O_RDONLY);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nolvak-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NOLVAK_VERSION));
    // A reader that goes away shows as a failed write, which ends the program with status 1.
    std::signal(SIGPIPE, SIG_IGN);

    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);

    const ParsedCommandLine parsed = ParseCommandLine(QCoreApplication::arguments());
    if (!parsed.options) {
        const QByteArray message = parsed.message.toUtf8();
        if (parsed.exitStatus != 0) {
            err.write(message);
            return parsed.exitStatus;
        }
        // --help and --version
        if (out.write(message) != message.size()) {
            err.write(OutputFailedLine(out).toUtf8() + '\n');
            return ExitStatus::UsageOrOutput;
        }
        return ExitStatus::Right;
    }

    const CliStreams streams{out, err, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
    switch (parsed.options->task) {
    case CliTask::History:
        return ListHistory(*parsed.options, streams);
    case CliTask::Compare:
        return CompareDocumentFiles(*parsed.options, streams);
    case CliTask::Scaling:
    case CliTask::Run:
    case CliTask::Cycle:
        break;
    }

    // The first stops the workers within a group of passes and reports what finished; a second
    // ends the program at once.
    const SignalToEventLoop interrupts({SIGINT, SIGTERM},
                                       SignalToEventLoop::Repeat::AnySignalExits);
    if (parsed.options->task == CliTask::Cycle) {
        CycleCommand cycle(*parsed.options, streams, ReadSystemFacts(),
                           CycleStops(CpuDirectory(), AllowedCpus(), parsed.options->cycleLogical));
        QObject::connect(&interrupts, &SignalToEventLoop::received,
                         [&cycle](int signal) { cycle.interrupt(signal); });
        return cycle.exec();
    }
    if (parsed.options->task == CliTask::Scaling) {
        ScalingCommand scaling(*parsed.options, streams, ReadSystemFacts(),
                               ScalingSteps(CpuDirectory(), AllowedCpus()));
        QObject::connect(&interrupts, &SignalToEventLoop::received,
                         [&scaling](int signal) { scaling.interrupt(signal); });
        return scaling.exec();
    }
    CliRun run(*parsed.options, streams, ReadSystemFacts(), UsableCoreCpus());
    QObject::connect(&interrupts, &SignalToEventLoop::received,
                     [&run](int signal) { run.interrupt(signal); });
    return run.exec();
}
