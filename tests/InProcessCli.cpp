/*
 * Runs a command inside the test's process and collects its status and both output streams as
 * text. RunInProcess parses the arguments, prepares in-memory buffers and fixed machine facts, and
 * calls the given function with them. RunCli builds on it: its function chooses the cores, sets up
 * a CliRun and executes it.
 */
#include "tests/InProcessCli.h"

#include "cli/WorkerPlacement.h"
#include "env/CpuDirectory.h"
#include "env/CpuTopology.h"

#include <QBuffer>

CliOutcome
RunInProcess(const QStringList &arguments,
             const std::function<int(const CliOptions &, CliStreams, const SystemFacts &)> &exec)
{
    const ParsedCommandLine parsed =
        ParseCommandLine(QStringList{QStringLiteral("nolvak-cli")} + arguments);
    // qFatal ends the program, so parsed.options holds a value wherever it is dereferenced below.
    if (!parsed.options)
        qFatal("%s", qPrintable(parsed.message));
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    SystemFacts facts;
    facts.PhysicalCore = 2;
    CliOutcome outcome;
    outcome.status = exec(*parsed.options, {out, err, false}, facts);
    outcome.out = QString::fromUtf8(out.data());
    outcome.err = QString::fromUtf8(err.data());
    return outcome;
}

CliOutcome RunCli(const QStringList &arguments, const WorkerSlot::Compute &compute,
                  const std::function<void(CliRun &)> &during, const QString &machineRoot)
{
    // Capturing by reference is enough, since RunInProcess calls the function before it returns.
    return RunInProcess(
        arguments, [&](const CliOptions &options, CliStreams streams, const SystemFacts &facts) {
            // A fixture tree's cores are all usable; its CPU numbers must exist here only where
            // pinned.
            const std::vector<int> coreCpus = machineRoot == QStringLiteral("/")
                                                  ? UsableCoreCpus()
                                                  : PhysicalCoreCpus(CpuDirectory(machineRoot));
            CliRun cli(options, streams, facts, coreCpus, machineRoot);
            // An empty compute, the default argument, leaves the run's own computation in place.
            if (compute)
                cli.setCompute(compute);
            if (during)
                during(cli);
            return cli.exec();
        });
}
