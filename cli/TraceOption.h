#pragma once

#include "cli/RunTrace.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// --trace FILE as every command that runs the benchmark takes it: the file is made before anything
// runs, and a row that cannot be written is told once while the run goes on without the trace.
class TraceOption
{
public:
    using ErrorLineWriter = std::function<void(const QString &line)>;

    // Traces nothing without a file name. workerCount is the most workers any run of the
    // invocation has; fewer leave the rest of the row's worker fields empty.
    TraceOption(const std::optional<QString> &fileName, int workerCount,
                const QString &machineRoot);

    // Makes the file; false, with the error line written, where it cannot be made.
    bool open(const ErrorLineWriter &writeError);
    // From the first run to the last: rows of the workers that workers() gives at each.
    void start(RunTrace::Workers workers, const ErrorLineWriter &writeError);
    void finish();

private:
    QString m_fileName;
    std::unique_ptr<RunTrace> m_trace;
};
