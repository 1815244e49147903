/*
 * Reads the newest stored rounds that match the filter and writes them as JSON, as a table for a
 * terminal or as tab-separated lines. A database that can't be opened or read ends the command
 * with an error line and a failure status before anything is written to the output. An empty
 * history is a success.
 */
#include "cli/HistoryCommand.h"

#include "cli/ErrorLine.h"
#include "cli/ExitStatus.h"
#include "cli/HistoryReport.h"

#include <QFileInfo>

#include <limits>

namespace {

// All lines go out in a single write, so one result decides the exit status.
int WriteLines(const CliStreams &streams, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + '\n';
    return WriteOutput(streams, bytes) ? ExitStatus::Right : ExitStatus::UsageOrOutput;
}

// Names the filter in the message, for example "no results of 1000 digits and 4 workers stored
// yet".
QString NothingStoredLine(const RoundFilter &filter)
{
    if (!filter.digits && !filter.workers)
        return ErrorLine(QStringLiteral("no results stored yet"));
    QStringList kind;
    if (filter.digits)
        kind << QStringLiteral("%1 digits").arg(*filter.digits);
    if (filter.workers)
        kind << QStringLiteral("%1 workers").arg(*filter.workers);
    return ErrorLine(QStringLiteral("no results of %1 stored yet").arg(kind.join(u" and ")));
}

} // namespace

int ListHistory(const CliOptions &options, const CliStreams &streams, const QString &fileName)
{
    std::vector<StoredRound> rounds;
    // A missing file leaves rounds empty and then takes the same path as a database without
    // matches.
    if (QFileInfo::exists(fileName)) {
        const ResultsDatabase database(fileName, ResultsDatabase::Access::ReadOnly);
        if (!database.isOpen()) {
            WriteErrorLine(streams, ErrorLine(database.problem()));
            return ExitStatus::UsageOrOutput;
        }
        // One more than shown tells whether there are more.
        const int limit = options.historyLimit;
        QString problem;
        // The largest int is passed unchanged, as adding one would overflow.
        rounds = database.newestRounds(limit < std::numeric_limits<int>::max() ? limit + 1 : limit,
                                       problem, options.historyFilter);
        if (!problem.isEmpty()) {
            WriteErrorLine(streams, ErrorLine(problem));
            return ExitStatus::UsageOrOutput;
        }
    }
    // With a limit of 20, a 21st round proves there are more; it is the oldest of those fetched
    // and is dropped.
    const bool more = rounds.size() > std::size_t(options.historyLimit);
    if (more)
        rounds.pop_back();
    // This comes before the check for an empty list, so a JSON reader gets an array even when
    // nothing is stored.
    if (options.json)
        return WriteOutput(streams, HistoryJson(rounds)) ? ExitStatus::Right
                                                         : ExitStatus::UsageOrOutput;
    if (rounds.empty()) {
        WriteErrorLine(streams, NothingStoredLine(options.historyFilter));
        return ExitStatus::Right;
    }
    QStringList lines = HistoryLines(rounds, streams.outIsTerminal);
    // Only a terminal gets the hint, so that a script's lines are all rounds.
    if (more && streams.outIsTerminal)
        lines << QString()
              << QStringLiteral("the newest %1 shown; --limit N shows more")
                     .arg(options.historyLimit);
    return WriteLines(streams, lines);
}
