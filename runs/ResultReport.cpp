/*
 * Turns a finished run's plain values into one German text block. ResultReportText collects the
 * lines in reading order, from the title over facts, settings and workers to the mean and the
 * conditions, and joins them once at the end. PriorityReportText words a priority level through
 * PriorityName and adds the chosen one where the two differ.
 */
#include "runs/ResultReport.h"

#include "runs/Crc32.h"
#include "runs/RunNumberFormat.h"

namespace {

QString PriorityName(ThreadPriority level)
{
    switch (level) {
    case ThreadPriority::tpLowest:
        return QStringLiteral("NIEDRIG");
    case ThreadPriority::tpLower:
        return QStringLiteral("UNTER NORMAL");
    case ThreadPriority::tpNormal:
        // Normal leaves the switch, so it shares the final return with a value that has no case
        // here.
        break;
    case ThreadPriority::tpHigher:
        return QStringLiteral("HOCH");
    }
    return QStringLiteral("NORMAL");
}

} // namespace

QString PriorityReportText(ThreadPriority chosen, ThreadPriority inForce)
{
    if (chosen == inForce)
        return PriorityName(inForce);
    return QStringLiteral("%1 (%2 gewählt, für diesen Benutzer nicht erlaubt)")
        .arg(PriorityName(inForce), PriorityName(chosen));
}

QString ResultReportText(const ResultReport &report, const QLocale &locale)
{
    QStringList lines{report.title};
    // The banner indents its lines; a block of text does not.
    for (const QString &fact : report.facts)
        lines << fact.trimmed();
    lines << QStringLiteral("Gemessen: ") +
                 report.finished.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss t"))
          << QStringLiteral("Stellen: ") + FormatRunNumber(report.digitCount, locale)
          << QStringLiteral("Prozesse: %1").arg(report.workers.size())
          << QStringLiteral("Priorität: ") + report.priority
          << QStringLiteral("Rechenkern: ") + report.kernel;
    for (std::size_t k = 0; k < report.workers.size(); ++k) {
        const ReportedWorker &worker = report.workers[k];
        QString line = QStringLiteral("Prozess %1: ").arg(k + 1);
        // A failed worker's time, CRC-32 and verdict are not read; the reason takes their place.
        if (worker.failure) {
            line += QStringLiteral("Fehler: ") + *worker.failure;
        } else {
            line += FormatRunNumber(worker.elapsedMs / 1000, locale) +
                    QStringLiteral(" sek., Crc32 : ") + Crc32Text(worker.crc);
            if (!worker.verdict.isEmpty())
                line += QStringLiteral(", ") + worker.verdict;
        }
        lines << line;
        if (!worker.disturbed.isEmpty())
            lines << worker.disturbed;
    }
    if (report.mean)
        lines << *report.mean;
    lines << report.conditions;
    // join() puts LF between the lines only, so the last one gets its own.
    return lines.join(u'\n') + u'\n';
}
