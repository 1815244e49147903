/*
 * Sends a command's output to its streams and takes the progress line away before each write. The
 * first failed write to standard output sets a lasting flag, asks for the run to stop and turns
 * later writes away; reportFailure then tells the user.
 */
#include "cli/RunOutput.h"

#include "cli/ProgressLine.h"
#include "cli/TextReport.h"
#include "env/TrimmedOfControls.h"

RunOutput::RunOutput(CliStreams streams, std::function<void()> stopRun)
    : m_streams(streams), m_stopRun(std::move(stopRun))
{
}

// Defined here because the header only declares ProgressLine, which unique_ptr must know in full
// to delete.
RunOutput::~RunOutput() = default;

void RunOutput::showProgress(std::function<QString()> text)
{
    if (m_streams.errIsTerminal)
        m_progress = std::make_unique<ProgressLine>(m_streams.err, std::move(text));
}

void RunOutput::hideProgress()
{
    m_progress.reset();
}

bool RunOutput::writeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += WithoutControls(line).toUtf8() + '\n';
    return write(bytes);
}

bool RunOutput::write(const QByteArray &bytes)
{
    if (m_failed)
        return false;
    if (bytes.isEmpty())
        return true;
    if (m_progress)
        m_progress->clear();
    // A partial write counts as a failure too. The flag is set before the callback, so a write
    // made from within it returns at once and stopRun is called only once.
    if (m_streams.out.write(bytes) != bytes.size()) {
        m_failed = true;
        m_stopRun();
    }
    return !m_failed;
}

void RunOutput::writeError(const QString &line)
{
    if (m_progress)
        m_progress->clear();
    m_streams.err.write(line.toUtf8() + '\n');
}

bool RunOutput::reportFailure()
{
    if (m_failed)
        writeError(OutputFailedLine(m_streams.out));
    return m_failed;
}
