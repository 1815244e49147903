/*
 * Builds the whole CSV text in memory: the header and then each round become a list of fields,
 * which one shared function quotes, joins and ends. Header names and a round's values are matched
 * by position alone, so a column added, removed or moved in one list must be changed in the other.
 */
#include "runs/HistoryCsv.h"

#include "runs/RoundStanding.h"
#include "runs/RunNumberFormat.h"

#include <QLocale>
#include <QStringList>

namespace {

const QStringList Header{QStringLiteral("timestamp"), QStringLiteral("host"),
                         QStringLiteral("program"),   QStringLiteral("version"),
                         QStringLiteral("os"),        QStringLiteral("processor"),
                         QStringLiteral("kernel"),    QStringLiteral("digits"),
                         QStringLiteral("workers"),   QStringLiteral("priority"),
                         QStringLiteral("pinned"),    QStringLiteral("mean_seconds"),
                         QStringLiteral("result"),    QStringLiteral("not_comparable")};

QString Field(QString text)
{
    // Only text that would split the row is quoted: throttled,disturbed_worker:2 becomes one
    // quoted field, 8192 stays bare.
    if (!text.contains(u'"') && !text.contains(u',') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    // Before the outer pair is added, which would otherwise be doubled too.
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

QStringList Row(const StoredRound &round)
{
    const RoundStanding standing = StandingOf(round);
    // A round without a mean time gives an empty field there, so the later columns keep their
    // places.
    return {round.finished.toUTC().toString(Qt::ISODate),
            round.host,
            round.program,
            round.version,
            round.os,
            round.processor,
            round.engineKernel,
            QString::number(round.digits),
            QString::number(round.workers),
            round.priority,
            round.pinned ? QStringLiteral("true") : QStringLiteral("false"),
            round.meanSeconds ? FormatFixedRunNumber(*round.meanSeconds, QLocale::c()) : QString(),
            RoundOutcomeName(standing.outcome),
            ComparisonReasonCodes(standing.reasons)};
}

QString Line(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted << Field(field);
    return quoted.join(u',') + QStringLiteral("\r\n");
}

} // namespace

QByteArray HistoryCsv(const std::vector<StoredRound> &rounds)
{
    QString text = Line(Header);
    for (const StoredRound &round : rounds)
        text += Line(Row(round));
    return text.toUtf8();
}
