/*
 * Sends results and messages to their two streams; a short or refused write of results ends in an
 * error line and false.
 */
#include "cli/CliStreams.h"

#include "cli/TextReport.h"

bool WriteOutput(const CliStreams &streams, const QByteArray &bytes)
{
    if (streams.out.write(bytes) == bytes.size())
        return true;
    WriteErrorLine(streams, OutputFailedLine(streams.out));
    return false;
}

void WriteErrorLine(const CliStreams &streams, const QString &line)
{
    streams.err.write(line.toUtf8() + '\n');
}
