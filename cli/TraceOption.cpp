/*
 * Lets a command go through the same steps with or without a trace file: open(), start(), then
 * finish(). A null m_trace means that no file was named, and each step then does nothing.
 */
#include "cli/TraceOption.h"

#include "cli/ErrorLine.h"

TraceOption::TraceOption(const std::optional<QString> &fileName, int workerCount,
                         const QString &machineRoot)
{
    if (!fileName)
        return;
    m_fileName = *fileName;
    m_trace = std::make_unique<RunTrace>(workerCount, machineRoot);
}

// No trace counts as success, so the caller need only stop on false.
bool TraceOption::open(const ErrorLineWriter &writeError)
{
    if (!m_trace)
        return true;
    const QString problem = m_trace->open(m_fileName);
    if (problem.isEmpty())
        return true;
    writeError(
        ErrorLine(QStringLiteral("cannot open trace file '%1': %2").arg(m_fileName, problem)));
    return false;
}

void TraceOption::start(RunTrace::Workers workers, const ErrorLineWriter &writeError)
{
    if (!m_trace)
        return;
    // The callback reads m_fileName through this, so the object must stay where it is while the
    // trace can still report a problem.
    m_trace->start(std::move(workers), [this, writeError](const QString &problem) {
        writeError(
            ErrorLine(QStringLiteral("cannot write trace file '%1': %2; the run goes on without it")
                          .arg(m_fileName, problem)));
    });
}

void TraceOption::finish()
{
    if (m_trace)
        m_trace->finish();
}
