#include "runs/ResultReport.h"

#include "runs/Crc32.h"
#include "runs/RunNumberFormat.h"

QString ResultReportText(const ResultReport &report, const QLocale &locale)
{
    QStringList lines{report.title};
    // The banner indents its lines; a block of text does not.
    for (const QString &fact : report.facts)
        lines << fact.trimmed();
    lines << QStringLiteral("Stellen: ") + FormatRunNumber(report.digitCount, locale)
          << QStringLiteral("Prozesse: %1").arg(report.workers.size())
          << QStringLiteral("Rechenkern: ") + report.kernel;
    for (std::size_t k = 0; k < report.workers.size(); ++k) {
        const ReportedWorker &worker = report.workers[k];
        QString line = QStringLiteral("Prozess %1: ").arg(k + 1);
        if (worker.failure) {
            line += *worker.failure;
        } else {
            line += FormatRunNumber(worker.elapsedMs / 1000, locale) +
                    QStringLiteral(" sek., Crc32 : ") + Crc32Text(worker.crc);
            if (!worker.verdict.isEmpty())
                line += QStringLiteral(", ") + worker.verdict;
        }
        lines << line;
    }
    if (report.mean)
        lines << *report.mean;
    return lines.join(u'\n') + u'\n';
}
