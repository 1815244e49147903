#include "cli/HistoryReport.h"

#include "cli/ComparisonReport.h"
#include "cli/TextReport.h"
#include "cli/TextTable.h"
#include "runs/ReportJson.h"
#include "runs/ResultDocument.h"
#include "runs/RoundComparison.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

bool AnyVerdict(const StoredRound &round, const QString &verdict)
{
    return std::any_of(round.results.begin(), round.results.end(),
                       [&](const StoredResult &result) { return result.verdict == verdict; });
}

// What keeps the round from being set against another; none for a comparable round.
std::vector<ComparisonReason> ReasonsAgainst(const StoredRound &round)
{
    return CompareRound(round, {}).reasons;
}

QString ComparableWords(const StoredRound &round)
{
    const std::vector<ComparisonReason> reasons = ReasonsAgainst(round);
    return reasons.empty() ? QStringLiteral("yes")
                           : QStringLiteral("no: ") + ComparisonReasonsWords(reasons);
}

QString ComparableCodes(const StoredRound &round)
{
    const std::vector<ComparisonReason> reasons = ReasonsAgainst(round);
    return reasons.empty() ? QStringLiteral("yes") : ComparisonReasonCodes(reasons);
}

QString MeanText(const StoredRound &round)
{
    return round.meanSeconds ? SecondsText(*round.meanSeconds) : QStringLiteral("-");
}

} // namespace

QString OutcomeWord(const StoredRound &round)
{
    for (const QString &verdict : {QStringLiteral("wrong"), QStringLiteral("disagreeing")})
        if (AnyVerdict(round, verdict))
            return verdict;
    if (round.failed)
        return QStringLiteral("failed");
    if (AnyVerdict(round, QStringLiteral("unchecked")))
        return QStringLiteral("unchecked");
    return QStringLiteral("correct");
}

QStringList HistoryLines(const std::vector<StoredRound> &rounds, bool aligned)
{
    std::vector<QStringList> rows;
    for (const StoredRound &round : rounds)
        rows.push_back(
            {aligned ? round.finished.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                     : round.finished.toUTC().toString(Qt::ISODate),
             QString::number(round.digits), QString::number(round.workers), round.engineKernel,
             MeanText(round), OutcomeWord(round), round.program, round.host,
             aligned ? ComparableWords(round) : ComparableCodes(round)});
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
    QJsonArray documents;
    for (const StoredRound &round : rounds)
        documents.append(StoredRoundDocument(round));
    return ReportJson(QJsonDocument(documents));
}
