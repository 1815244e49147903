/*
 * Reads each named document whole, ranks the machines found in them and prints the ranking. A file
 * that cannot be read does not stop the command: its DocumentFile carries the reason in place of
 * the documents, so the comparison gets an entry for every name, in the order given. An empty
 * ranking settles the exit status, and a failed write of the output overrides it.
 */
#include "cli/CompareCommand.h"

#include "cli/ErrorLine.h"
#include "cli/ExitStatus.h"
#include "cli/MachineComparison.h"
#include "cli/MachineComparisonReport.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Through the C library, whose reasons the user knows from other programs: Qt words some of its
// own ("file to open is a directory").
DocumentFile ReadDocumentFile(const QString &name)
{
    const auto unreadable = [&name] {
        return DocumentFile{name, {}, AsProblem(QString::fromLocal8Bit(std::strerror(errno)))};
    };
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(
        std::fopen(QFile::encodeName(name).constData(), "rb"), &std::fclose);
    if (!file)
        return unreadable();
    QByteArray json;
    std::array<char, 65536> chunk{};
    // A count of 0 ends the loop at the end of the file and on a read error alike. Only ferror()
    // below tells them apart, and after an error the part already read is dropped.
    while (const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), file.get()))
        json.append(chunk.data(), static_cast<qsizetype>(read));
    if (std::ferror(file.get()))
        return unreadable();
    return {name, ReadResultDocuments(json), {}};
}

} // namespace

int CompareDocumentFiles(const CliOptions &options, const CliStreams &streams)
{
    std::vector<DocumentFile> files;
    for (const QString &name : options.compareFiles)
        files.push_back(ReadDocumentFile(name));
    const MachineComparison comparison = CompareMachines(files);
    const int status = comparison.ranked.empty() ? ExitStatus::UsageOrOutput : ExitStatus::Right;
    // With --json this returns before the lines on err about refused files and an empty ranking.
    if (options.json)
        return WriteOutput(streams, ComparisonJson(comparison)) ? status
                                                                : ExitStatus::UsageOrOutput;
    for (const QString &line : RefusedLines(comparison))
        WriteErrorLine(streams, line);
    QByteArray text;
    for (const QString &line : ComparisonLines(comparison, streams.outIsTerminal))
        text += line.toUtf8() + '\n';
    if (!WriteOutput(streams, text))
        return ExitStatus::UsageOrOutput;
    if (comparison.ranked.empty())
        WriteErrorLine(streams, ErrorLine(QStringLiteral("no document left to compare")));
    return status;
}
