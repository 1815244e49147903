#pragma once

#include "cli/CliStreams.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ProgressLine;

// What a command that runs the benchmark writes: lines on standard output free of control
// characters, error lines on standard error and, where that is a terminal, a progress line that is
// taken off before each of them. A standard output that takes no more ends the run: nobody reads
// what it would report.
class RunOutput
{
public:
    // stopRun is called when standard output fails, to end the run under way.
    RunOutput(CliStreams streams, std::function<void()> stopRun);
    ~RunOutput();

    // The progress line while the runs go on, where standard error is a terminal.
    void showProgress(std::function<QString()> text);
    void hideProgress();

    // A line feed after each line; false once standard output has failed.
    bool writeLines(const QStringList &lines);
    bool write(const QByteArray &bytes);
    void writeError(const QString &line);
    bool failed() const { return m_failed; }
    // Where standard output failed: its error line written, and true.
    bool reportFailure();

private:
    CliStreams m_streams;
    std::function<void()> m_stopRun;
    std::unique_ptr<ProgressLine> m_progress;
    bool m_failed = false;
};
