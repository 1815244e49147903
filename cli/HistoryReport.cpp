/*
 * Formats stored rounds for a terminal, for scripts or as JSON. HistoryLines builds the same nine
 * fields for both text forms and varies only the finishing time and the comparability, while
 * HistoryJson leaves each round's content to StoredRoundDocument.
 */
#include "cli/HistoryReport.h"

#include "cli/ComparisonReport.h"
#include "cli/TextReport.h"
#include "cli/TextTable.h"
#include "runs/ReportJson.h"
#include "runs/ResultDocument.h"
#include "runs/RoundStanding.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString ComparableWords(const RoundStanding &standing)
{
    return standing.reasons.empty()
               ? QStringLiteral("yes")
               : QStringLiteral("no: ") + ComparisonReasonsWords(standing.reasons);
}

QString ComparableCodes(const RoundStanding &standing)
{
    return standing.reasons.empty() ? QStringLiteral("yes")
                                    : ComparisonReasonCodes(standing.reasons);
}

// The dash keeps the cell from being empty, so the fields after it are still easy to tell apart.
QString MeanText(const StoredRound &round)
{
    return round.meanSeconds ? SecondsText(*round.meanSeconds) : QStringLiteral("-");
}

} // namespace

QStringList HistoryLines(const std::vector<StoredRound> &rounds, bool aligned)
{
    std::vector<QStringList> rows;
    for (const StoredRound &round : rounds) {
        // One standing supplies both the result and the comparable column, so the two can't rest
        // on different judgements.
        const RoundStanding standing = StandingOf(round);
        // A round finished at 12:30 UTC reads 14:30 on a terminal two hours ahead, but ends in
        // T12:30:00Z for a script, whatever the machine's time zone.
        rows.push_back(
            {aligned ? round.finished.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                     : round.finished.toUTC().toString(Qt::ISODate),
             QString::number(round.digits), QString::number(round.workers), round.engineKernel,
             MeanText(round), RoundOutcomeName(standing.outcome), round.program, round.host,
             aligned ? ComparableWords(standing) : ComparableCodes(standing)});
    }
    // The tab-separated form has no heading row, so scripts can go only by position: moving or
    // inserting a field above changes what they read. The headings below must follow the same
    // order.
    if (!aligned)
        return TabSeparatedLines(rows);
    return AlignedTableLines({{QStringLiteral("finished")},
                              {QStringLiteral("digits"), true},
                              {QStringLiteral("workers"), true},
                              {QStringLiteral("kernel")},
                              {QStringLiteral("mean s"), true},
                              {QStringLiteral("result")},
                              {QStringLiteral("program")},
                              {QStringLiteral("host")},
                              {QStringLiteral("comparable")}},
                             rows);
}

QByteArray HistoryJson(const std::vector<StoredRound> &rounds)
{
    // No rounds give an empty array.
    QJsonArray documents;
    for (const StoredRound &round : rounds)
        documents.append(StoredRoundDocument(round));
    return ReportJson(QJsonDocument(documents));
}
