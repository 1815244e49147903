#pragma once

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/CliStreams.h"
#include "env/SystemFacts.h"
#include "runs/WorkerSlot.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

#include <functional>

// What a command of nolvak-cli run in the test's own process wrote and returned.
struct CliOutcome
{
    int status = -1;
    QString out;
    QString err;
    QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

// Runs the command that exec builds from the options of arguments (those after the program's
// name), with streams that catch its output, on a machine of two physical cores. Arguments the
// parser refuses end the test program: the test itself wrote them wrong.
CliOutcome
RunInProcess(const QStringList &arguments,
             const std::function<int(const CliOptions &, CliStreams, const SystemFacts &)> &exec);

// A run of nolvak-cli that reads the machine's kernel files under machineRoot, a fixture tree or
// "/"; during is given the run before it starts.
CliOutcome RunCli(const QStringList &arguments, const WorkerSlot::Compute &compute = {},
                  const std::function<void(CliRun &)> &during = {},
                  const QString &machineRoot = QStringLiteral("/"));
