/*
 * Turns the per-stop records of a core cycle into console lines and into the JSON array of the
 * cycle. The table and the JSON put each record's runs through the same Summarize and
 * MedianSeconds, so their counts and medians agree; they differ in form, as the table rounds and
 * adds units where the JSON passes plain numbers. The functions keep no state between calls.
 */
#include "cli/CycleReport.h"

#include "cli/TextReport.h"
#include "cli/TextTable.h"
#include "runs/ConditionWords.h"
#include "runs/JsonNull.h"
#include "runs/RunStatistics.h"
#include "runs/StabilitySummary.h"

#include <QJsonObject>

#include <cmath>

namespace {

// Fills a table cell whose figure is absent, where the JSON has null.
const QString None = QStringLiteral("none");

// Takes the times of finished workers alone, since a failed run's time measures no whole
// computation. The result is empty when StatisticsOf gives nothing for them.
std::optional<double> MedianSeconds(const std::vector<RoundResult> &runs)
{
    std::vector<double> seconds;
    for (const RoundResult &run : runs)
        for (const WorkerResult &result : run.workers)
            if (result.isFinished())
                seconds.push_back(result.elapsedMs / 1000);
    const std::optional<RunStatistics> statistics = StatisticsOf(seconds);
    return statistics ? std::optional<double>(statistics->median) : std::nullopt;
}

} // namespace

QString CycleLine(std::size_t stops, bool everyLogicalCpu, std::chrono::milliseconds turn)
{
    // Milliseconds appear only where whole seconds would lose something: 10000 gives "10 s", 1500
    // gives "1500 ms".
    const QString time = turn.count() == 0 ? QStringLiteral("one run")
                         : turn.count() % 1000 == 0
                             ? QStringLiteral("%1 s").arg(turn.count() / 1000)
                             : QStringLiteral("%1 ms").arg(turn.count());
    const QString stop = everyLogicalCpu ? QStringLiteral("cpu") : QStringLiteral("core");
    // The first arg fills %1, which leaves %2 to %4 for the three strings of the second call, in
    // that order.
    return QStringLiteral("cycle: %1 %2%3, %4 on each")
        .arg(stops)
        .arg(stop, stops == 1 ? QString() : QStringLiteral("s"), time);
}

QString CycleFaultLine(const CycleStop &stop, int lap, const WorkerResult &result, int run)
{
    // The worker line is appended after the substitutions, so a percent sign in it can't be taken
    // for a placeholder.
    return QStringLiteral("lap %1, core %2: ").arg(lap).arg(stop.core) + WorkerLine(result, run);
}

QStringList CycleTableLines(const std::vector<CycleStopRecord> &records)
{
    // The cells pushed for each record below follow this order, so a new column needs its cell at
    // the same place there.
    const std::vector<TableColumn> columns{
        {QStringLiteral("core"), true},
        {QStringLiteral("cpu"), true},
        {QStringLiteral("laps"), true},
        {QStringLiteral("runs"), true},
        {QStringLiteral("wrong"), true},
        {QStringLiteral("failed"), true},
        {QStringLiteral("median"), true},
        {QStringLiteral("highest clock"), true},
        {QStringLiteral("highest temperature"), true},
    };
    std::vector<QStringList> rows;
    for (const CycleStopRecord &record : records) {
        // addTurn keeps interrupted runs out of record.runs, so none of them enters these counts.
        const StabilitySummary summary = Summarize(record.runs);
        const std::optional<double> median = MedianSeconds(record.runs);
        const RunConditions &seen = record.conditions;
        // The C locale keeps the decimal point of the clock the same for every user. The
        // temperature is rounded to whole degrees, 71.5 to 72.
        rows.push_back({
            QString::number(record.stop.core),
            QString::number(record.stop.cpu),
            QString::number(record.laps),
            QString::number(summary.rounds),
            QString::number(summary.wrong),
            QString::number(summary.failed),
            median ? SecondsText(*median) + QStringLiteral(" s") : None,
            seen.HighestClockKhz
                ? Gigahertz(*seen.HighestClockKhz, QLocale::c()) + QStringLiteral(" GHz")
                : None,
            seen.HighestTemperature
                ? QStringLiteral("%1 C").arg(std::lround(*seen.HighestTemperature))
                : None,
        });
    }
    return AlignedTableLines(columns, rows);
}

QJsonArray CycleJson(const std::vector<CycleStopRecord> &records)
{
    QJsonArray stops;
    for (const CycleStopRecord &record : records) {
        const StabilitySummary summary = Summarize(record.runs);
        // A stop without faults gets an empty array, not a missing key.
        QJsonArray faults;
        for (const CycleFault &fault : record.faults)
            faults.append(QJsonObject{{QStringLiteral("lap"), fault.lap},
                                      {QStringLiteral("run"), fault.run}});
        stops.append(QJsonObject{
            {QStringLiteral("core"), record.stop.core},
            {QStringLiteral("cpu"), record.stop.cpu},
            {QStringLiteral("laps"), record.laps},
            {QStringLiteral("runs"), summary.rounds},
            {QStringLiteral("wrong"), summary.wrong},
            {QStringLiteral("failed"), summary.failed},
            {QStringLiteral("median_seconds"), OrNull(MedianSeconds(record.runs))},
            {QStringLiteral("highest_clock_khz"), OrNull(record.conditions.HighestClockKhz)},
            {QStringLiteral("highest_temperature_celsius"),
             OrNull(record.conditions.HighestTemperature)},
            {QStringLiteral("faults"), faults},
        });
    }
    return stops;
}
