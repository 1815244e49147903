/*
 * Holds the stored rounds as table rows and fills in their standings when these arrive later.
 * setRounds starts every row without a standing, setStandings matches standings to rows by round
 * id, and removeRounds takes rows out; all three keep the count of rows still waiting, on which
 * hasStandings relies. Views read display texts and separate sort keys through data(), while the
 * filter, the means and the fastest round are worked out from the same rows.
 */
#include "app/HistoryTableModel.h"

#include "app/HistoryTexts.h"
#include "runs/RoundComparisonText.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace {

const QString Pending = QStringLiteral("…");

QString ComparableText(const RoundStanding &standing)
{
    // No reasons against a comparison means the round is comparable; the rest of the class tests
    // it the same way.
    if (standing.reasons.empty())
        return QStringLiteral("ja");
    QStringList reasons;
    for (const ComparisonReason &reason : standing.reasons)
        reasons << ComparisonReasonText(reason);
    return reasons.join(QStringLiteral("; "));
}

// The set drops duplicates and sorts: rows with 1000, 100 and 1000 digits give 100 and 1000.
template <typename Field> std::vector<int> Counts(const auto &rows, Field field)
{
    std::set<int> counts;
    for (const auto &row : rows)
        counts.insert(row.round.*field);
    return {counts.begin(), counts.end()};
}

} // namespace

HistoryTableModel::HistoryTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void HistoryTableModel::setRounds(std::vector<StoredRound> rounds)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rounds.size());
    for (StoredRound &round : rounds)
        m_rows.push_back({std::move(round), std::nullopt});
    // No row has a standing yet, so all are pending; an empty list counts as complete.
    m_pendingStandings = m_rows.size();
    endResetModel();
}

void HistoryTableModel::setStandings(const std::vector<RoundStanding> &standings)
{
    // Points into standings, so it serves this call only. Of two standings with the same id, the
    // first is used.
    std::unordered_map<qint64, const RoundStanding *> byId;
    for (const RoundStanding &standing : standings)
        byId.emplace(standing.id, &standing);
    for (Row &row : m_rows) {
        const auto found = byId.find(row.round.id);
        if (found == byId.end())
            continue;
        // Only a row's first standing lowers the count. A later one replaces it without counting
        // again, which would otherwise take the unsigned count below zero.
        if (!row.standing)
            --m_pendingStandings;
        row.standing = *found->second;
    }
    // An empty table has no valid index to report. Only the columns from Outcome to Comparable
    // depend on standings.
    if (!m_rows.empty())
        emit dataChanged(index(0, Outcome), index(rowCount() - 1, Comparable));
}

void HistoryTableModel::removeRounds(const std::unordered_set<qint64> &ids)
{
    const auto removed = [&](int row) { return ids.contains(m_rows[std::size_t(row)].round.id); };
    // Block by block from the end, so that the rows still to come keep their numbers.
    for (int last = rowCount() - 1; last >= 0; --last) {
        // With rows 1, 2 and 4 of six to go, row 4 is removed first, then 1 to 2 as one block.
        if (!removed(last))
            continue;
        int first = last;
        while (first > 0 && removed(first - 1))
            --first;
        // Views and the proxy must hear of the block before it goes, with the numbers it has now.
        beginRemoveRows({}, first, last);
        const auto begin = m_rows.begin() + first;
        const auto end = m_rows.begin() + last + 1;
        // Counted before the erase, while the rows still exist: removed rows no longer wait for a
        // standing.
        m_pendingStandings -=
            std::size_t(std::count_if(begin, end, [](const Row &row) { return !row.standing; }));
        m_rows.erase(begin, end);
        endRemoveRows();
        // The loop's own step then moves on to the row before the block.
        last = first;
    }
}

bool HistoryTableModel::Passes(const StoredRound &round, const RoundFilter &filter)
{
    // A count that is not set in the filter lets every round through.
    return (!filter.digits || round.digits == *filter.digits) &&
           (!filter.workers || round.workers == *filter.workers);
}

std::vector<MeanPoint> HistoryTableModel::meanPoints(const RoundFilter &filter) const
{
    std::vector<MeanPoint> points;
    // Rounds without a mean are left out; one whose standing is still unknown is given as not
    // comparable.
    for (const Row &row : m_rows)
        if (Passes(row.round, filter) && row.round.meanSeconds)
            points.push_back({row.round.finished, *row.round.meanSeconds,
                              row.standing && row.standing->reasons.empty()});
    return points;
}

std::optional<StoredRound> HistoryTableModel::fastestComparable(const RoundFilter &filter) const
{
    const Row *fastest = nullptr;
    // A round of unknown standing is passed over, so the answer can change as standings arrive.
    // The strict comparison keeps the earlier listed of two equally fast rounds.
    for (const Row &row : m_rows)
        if (Passes(row.round, filter) && row.standing && row.standing->reasons.empty() &&
            (!fastest || *row.round.meanSeconds < *fastest->round.meanSeconds))
            fastest = &row;
    return fastest ? std::optional(fastest->round) : std::nullopt;
}

std::vector<int> HistoryTableModel::digitCounts() const
{
    return Counts(m_rows, &StoredRound::digits);
}

std::vector<int> HistoryTableModel::workerCounts() const
{
    return Counts(m_rows, &StoredRound::workers);
}

int HistoryTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return displayed(row, index.column());
    case SortRole:
        return sortKey(row, index.column());
    case Qt::ToolTipRole:
        // The reasons may be longer than the column is wide.
        return index.column() == Comparable ? displayed(row, index.column()) : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == Digits || index.column() == Workers || index.column() == Mean)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant HistoryTableModel::displayed(const Row &row, int column) const
{
    const StoredRound &round = row.round;
    switch (column) {
    case Date:
        return HistoryDateText(round.finished);
    case Digits:
        return QString::number(round.digits);
    case Workers:
        return QString::number(round.workers);
    case Kernel:
        return round.engineKernel;
    case Mean:
        // The dash says that there is no mean, unlike "…", which says that a standing is still to
        // come.
        return round.meanSeconds ? MeanSecondsText(*round.meanSeconds) : QStringLiteral("–");
    case Outcome:
        return row.standing ? RoundOutcomeText(row.standing->outcome) : Pending;
    case Comparable:
        return row.standing ? ComparableText(*row.standing) : Pending;
    default:
        return {};
    }
}

// Numbers are given as numbers because as text "1000" would sort before "200".
QVariant HistoryTableModel::sortKey(const Row &row, int column) const
{
    const StoredRound &round = row.round;
    switch (column) {
    case Date:
        return round.finished.toMSecsSinceEpoch();
    case Digits:
        return round.digits;
    case Workers:
        return round.workers;
    case Mean:
        // A round without a mean sorts after every time.
        return round.meanSeconds.value_or(std::numeric_limits<double>::infinity());
    default:
        // The remaining columns sort by their words, a pending "…" included.
        return displayed(row, column);
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Indexed by section, so the titles must stay in the order of the Column enum.
    static const std::array<QString, ColumnCount> Titles{
        QStringLiteral("Datum"),       QStringLiteral("Stellen"), QStringLiteral("Prozesse"),
        QStringLiteral("Kernel"),      QStringLiteral("Mittel"),  QStringLiteral("Ergebnis"),
        QStringLiteral("Vergleichbar")};
    return section >= 0 && section < ColumnCount ? Titles[std::size_t(section)] : QVariant();
}
