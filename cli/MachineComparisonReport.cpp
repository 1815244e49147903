/*
 * Turns a finished machine comparison into what the command prints, without ranking or checking
 * anything itself. ComparisonLines builds one row per document and then lays the rows out either
 * as tables for a terminal or as tab-separated lines for scripts. RefusedLines words the documents
 * that were turned away, and ComparisonJson puts all three lists into one object. The text rows
 * share the cells of MachineCells and the JSON entries share DocumentObject, so a change to either
 * shows in both the ranked and the set-apart output. No state is kept between calls.
 */
#include "cli/MachineComparisonReport.h"

#include "cli/ComparisonReport.h"
#include "cli/ErrorLine.h"
#include "cli/TextReport.h"
#include "cli/TextTable.h"
#include "runs/ReportJson.h"
#include "runs/RunNumberFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The position is told only where the file held more than one document; a file with a single one
// is named by its file name alone.
QString Place(const DocumentSource &source)
{
    return source.inFile > 1
               ? QStringLiteral("%1, document %2").arg(source.file).arg(source.position)
               : source.file;
}

// Joins two parallel lists by index: reason i belongs to worker entry i. The loop is bounded by
// notComparable alone, so notComparableWorkers must be at least as long.
std::vector<ComparisonReason> Reasons(const ResultDocument &document)
{
    std::vector<ComparisonReason> reasons;
    for (qsizetype i = 0; i < document.notComparable.size(); ++i)
        reasons.push_back({document.notComparable[i], document.notComparableWorkers[i]});
    return reasons;
}

// The cells from host to mean seconds.
QStringList MachineCells(const ResultDocument &document)
{
    // The order is a contract: it has to match the columns from host to mean seconds in
    // ComparisonLines, and scripts find these fields by position. A cell added here shifts
    // everything after it in all four row forms.
    return {document.host,
            document.processor,
            document.engineKernel,
            QString::number(document.digits),
            QString::number(document.workers),
            SecondsText(document.meanSeconds)};
}

QString RelativeText(const RankedDocument &ranked)
{
    // Exactly zero is the test, so documents that tie with the fastest are all called so. A
    // difference too small to show after rounding still gets the plus sign and a number.
    if (ranked.percentSlower == 0)
        return QStringLiteral("fastest");
    // The C locale keeps a decimal point whatever the user's language.
    return QStringLiteral("+%1 %").arg(FormatPercent(ranked.percentSlower, QLocale::c()));
}

QStringList RankedRow(const RankedDocument &ranked, bool aligned)
{
    const QStringList machine = MachineCells(ranked.document);
    // One rank, six machine cells and two more make the nine cells that the ranked table has
    // columns for. The other form has two, six and three, eleven fields, with the file and the
    // position apart so that a script need not take Place's words to pieces.
    if (aligned)
        return QStringList{QString::number(ranked.rank)} + machine +
               QStringList{RelativeText(ranked), Place(ranked.source)};
    return QStringList{QStringLiteral("ranked"), QString::number(ranked.rank)} + machine +
           QStringList{FormatPercent(ranked.percentSlower, QLocale::c()), ranked.source.file,
                       QString::number(ranked.source.position)};
}

QStringList SetApartRow(const SetApartDocument &setApart, bool aligned)
{
    const QStringList machine = MachineCells(setApart.document);
    // Eight cells for a terminal: this table has no rank or relative column, and ends with the
    // reasons in words.
    if (aligned)
        return machine + QStringList{Place(setApart.source),
                                     ComparisonReasonsWords(Reasons(setApart.document))};
    // The dash stands where a ranked line has its rank and the codes where it has its percentage.
    // Both kinds of line therefore have eleven fields, with the host third and the file tenth in
    // each.
    return QStringList{QStringLiteral("not_comparable"), QStringLiteral("-")} + machine +
           QStringList{ComparisonReasonCodes(Reasons(setApart.document)), setApart.source.file,
                       QString::number(setApart.source.position)};
}

// The stable word for scripts, beside the sentence that RefusalWords gives for the same case. A
// new refusal needs an entry in both switches.
QString RefusalCode(const std::optional<DocumentRefusal> &refusal)
{
    // No refusal means that the file could not be read, so there was no document to judge.
    if (!refusal)
        return QStringLiteral("unreadable");
    switch (*refusal) {
    case DocumentRefusal::NotJson:
        return QStringLiteral("not_json");
    case DocumentRefusal::NotNolvak:
        return QStringLiteral("not_nolvak");
    case DocumentRefusal::UnknownSchema:
        return QStringLiteral("unknown_schema");
    case DocumentRefusal::Incomplete:
        return QStringLiteral("incomplete");
    case DocumentRefusal::Interrupted:
        return QStringLiteral("interrupted");
    case DocumentRefusal::Failed:
        return QStringLiteral("failed");
    case DocumentRefusal::NotCorrect:
        return QStringLiteral("not_correct");
    case DocumentRefusal::CrcMismatch:
        return QStringLiteral("crc_mismatch");
    // Leaves the switch for the return at the end, which gives the function a value on every path.
    // There is no default case, so a compiler that checks switches over enums can point out an
    // enumerator that was added but not handled.
    case DocumentRefusal::MeanMismatch:
        break;
    }
    return QStringLiteral("mean_mismatch");
}

// Leaves out the parentheses when there is no detail. Both strings go into one arg call, so a "%1"
// or "%2" inside either is kept as text and not taken for a place to fill.
QString WithDetail(const QString &words, const QString &detail)
{
    return detail.isEmpty() ? words : QStringLiteral("%1 (%2)").arg(words, detail);
}

QString RefusalWords(const RefusedDocument &refused)
{
    // Here the detail is the reason why reading failed, and it ends the sentence instead of
    // standing in parentheses.
    if (!refused.refusal)
        return QStringLiteral("cannot be read: ") + refused.detail;
    const QString &detail = refused.detail;
    switch (*refused.refusal) {
    case DocumentRefusal::NotJson:
        return WithDetail(QStringLiteral("not JSON"), detail);
    case DocumentRefusal::NotNolvak:
        return WithDetail(QStringLiteral("not a result document of nolvak"), detail);
    case DocumentRefusal::UnknownSchema:
        // In this case and the next the detail is part of the sentence itself, the version or what
        // is missing, so WithDetail and its parentheses do not fit.
        return QStringLiteral("schema version %1, which this version does not know").arg(detail);
    case DocumentRefusal::Incomplete:
        return QStringLiteral("incomplete: %1 missing or not of its type").arg(detail);
    case DocumentRefusal::Interrupted:
        return WithDetail(QStringLiteral("the run was interrupted"), detail);
    case DocumentRefusal::Failed:
        return WithDetail(QStringLiteral("a worker's run did not finish"), detail);
    case DocumentRefusal::NotCorrect:
        return WithDetail(QStringLiteral("a result is not known to be correct"), detail);
    case DocumentRefusal::CrcMismatch:
        return WithDetail(QStringLiteral("a CRC-32 is not the known one"), detail);
    case DocumentRefusal::MeanMismatch:
        break;
    }
    return WithDetail(QStringLiteral("the mean time is not that of the results"), detail);
}

QJsonValue TimestampValue(const ResultDocument &document)
{
    // An invalid time becomes null, so the key is there in every entry and a reader need not tell
    // an empty string from a date.
    return document.finished.isValid() ? QJsonValue(document.finished.toString(Qt::ISODate))
                                       : QJsonValue(QJsonValue::Null);
}

// The part that ranked and set-apart entries have in common; ComparisonJson adds the keys of each
// kind to the returned object. Numbers stay JSON numbers here, without the formatting of the text
// rows.
QJsonObject DocumentObject(const DocumentSource &source, const ResultDocument &document)
{
    return {
        {QStringLiteral("file"), source.file},
        {QStringLiteral("document"), source.position},
        {QStringLiteral("host"), document.host},
        {QStringLiteral("os"), document.os},
        {QStringLiteral("processor"), document.processor},
        {QStringLiteral("kernel"), document.engineKernel},
        {QStringLiteral("digits"), document.digits},
        {QStringLiteral("workers"), document.workers},
        {QStringLiteral("priority"), document.priority},
        {QStringLiteral("mean_seconds"), document.meanSeconds},
        {QStringLiteral("timestamp"), TimestampValue(document)},
    };
}

} // namespace

QStringList ComparisonLines(const MachineComparison &comparison, bool aligned)
{
    // Rows keep the order of the comparison's lists; nothing is sorted here.
    std::vector<QStringList> ranked;
    for (const RankedDocument &document : comparison.ranked)
        ranked.push_back(RankedRow(document, aligned));
    std::vector<QStringList> setApart;
    for (const SetApartDocument &document : comparison.notComparable)
        setApart.push_back(SetApartRow(document, aligned));
    // Scripts get no headings, no blank line and no "not comparable:" line. The first field of
    // each line tells the two kinds apart.
    if (!aligned)
        return TabSeparatedLines(ranked) + TabSeparatedLines(setApart);

    // These columns serve both tables, which keeps their headings the same. The flag is set on the
    // columns that hold numbers.
    const TableColumn host{QStringLiteral("host")};
    const TableColumn processor{QStringLiteral("processor")};
    const TableColumn kernel{QStringLiteral("kernel")};
    const TableColumn digits{QStringLiteral("digits"), true};
    const TableColumn workers{QStringLiteral("workers"), true};
    const TableColumn mean{QStringLiteral("mean s"), true};
    const TableColumn file{QStringLiteral("file")};
    QStringList lines;
    // A table without rows is left out together with its headings, so a comparison with neither
    // kind of document gives an empty list.
    if (!ranked.empty())
        lines << AlignedTableLines({{QStringLiteral("rank"), true},
                                    host,
                                    processor,
                                    kernel,
                                    digits,
                                    workers,
                                    mean,
                                    {QStringLiteral("relative"), true},
                                    file},
                                   ranked);
    if (!setApart.empty()) {
        // The blank line only separates two tables; when nothing was ranked, the output starts
        // with "not comparable:".
        if (!lines.isEmpty())
            lines << QString();
        lines
            << QStringLiteral("not comparable:")
            << AlignedTableLines(
                   {host, processor, kernel, digits, workers, mean, file, {QStringLiteral("why")}},
                   setApart);
    }
    return lines;
}

QStringList RefusedLines(const MachineComparison &comparison)
{
    QStringList lines;
    // Place and the words are filled in by one arg call, so a percent sign in a file name or a
    // detail cannot be mistaken for a place to fill.
    for (const RefusedDocument &refused : comparison.refused)
        lines << ErrorLine(QStringLiteral("%1: not compared: %2")
                               .arg(Place(refused.source), RefusalWords(refused)));
    return lines;
}

QByteArray ComparisonJson(const MachineComparison &comparison)
{
    QJsonArray ranked;
    for (const RankedDocument &document : comparison.ranked) {
        QJsonObject object = DocumentObject(document.source, document.document);
        object.insert(QStringLiteral("rank"), document.rank);
        // The value as it was computed, where the text forms show it rounded by FormatPercent.
        object.insert(QStringLiteral("percent_slower"), document.percentSlower);
        ranked.append(object);
    }
    QJsonArray setApart;
    for (const SetApartDocument &document : comparison.notComparable) {
        QJsonObject object = DocumentObject(document.source, document.document);
        QJsonArray reasons;
        // A worker number above zero names the worker that the reason is about; anything else
        // becomes null, so the key is present in each reason.
        for (const ComparisonReason &reason : Reasons(document.document))
            reasons.append(QJsonObject{
                {QStringLiteral("reason"), reason.code},
                {QStringLiteral("worker"),
                 reason.worker > 0 ? QJsonValue(reason.worker) : QJsonValue(QJsonValue::Null)}});
        object.insert(QStringLiteral("reasons"), reasons);
        setApart.append(object);
    }
    QJsonArray refused;
    // An unreadable file has no document in it to number, so its position is null. The entry
    // carries both the code for scripts and the same words as the error line.
    for (const RefusedDocument &document : comparison.refused)
        refused.append(QJsonObject{
            {QStringLiteral("file"), document.source.file},
            {QStringLiteral("document"), document.refusal ? QJsonValue(document.source.position)
                                                          : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("refusal"), RefusalCode(document.refusal)},
            {QStringLiteral("detail"), document.detail},
            {QStringLiteral("problem"), RefusalWords(document)},
        });
    // All three keys are written even when their lists are empty, so a reader can go through them
    // without testing for each.
    return ReportJson(QJsonDocument(QJsonObject{{QStringLiteral("ranked"), ranked},
                                                {QStringLiteral("not_comparable"), setApart},
                                                {QStringLiteral("refused"), refused}}));
}
