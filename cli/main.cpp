#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/SignalPipe.h"
#include "cli/WorkerPlacement.h"
#include "env/SystemFacts.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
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
        (parsed.exitStatus == 0 ? out : err).write(parsed.message.toUtf8());
        return parsed.exitStatus;
    }

    const SignalPipe signalPipe;
    CliRun run(*parsed.options, {out, err, isatty(STDERR_FILENO) == 1}, ReadSystemFacts(),
               UsableCoreCpus());
    QObject::connect(&signalPipe, &SignalPipe::received,
                     [&run](int signal) { run.interrupt(signal); });
    return run.exec();
}
