#pragma once

#include "app/MeanPoint.h"
#include "runs/ResultsDatabase.h"
#include "runs/RoundStanding.h"
#include "runs/StoredRound.h"

#include <QAbstractTableModel>

#include <optional>
#include <unordered_set>
#include <vector>

// The stored rounds as the history lists them, one row each in the order given (newest first).
// The rounds come without their results, which are slow to read for thousands; what the results
// say (Ergebnis, Vergleichbar) follows with their standings and reads "…" until then.
class HistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Date,
        Digits,
        Workers,
        Kernel,
        Mean,
        Outcome,
        Comparable,
        ColumnCount
    };
    // What a column sorts by: numbers as numbers, dates as dates, words as words.
    static constexpr int SortRole = Qt::UserRole;

    explicit HistoryTableModel(QObject *parent = nullptr);

    void setRounds(std::vector<StoredRound> rounds);
    // Standings of rounds that are not listed are passed over.
    void setStandings(const std::vector<RoundStanding> &standings);
    // Whether every listed round's standing is known.
    bool hasStandings() const { return m_pendingStandings == 0; }
    void removeRounds(const std::unordered_set<qint64> &ids);

    const StoredRound &round(int row) const { return m_rows[std::size_t(row)].round; }
    // None while it is not known.
    const std::optional<RoundStanding> &standing(int row) const
    {
        return m_rows[std::size_t(row)].standing;
    }

    // The rounds of filter's counts that have a mean, with what is known of their standing.
    std::vector<MeanPoint> meanPoints(const RoundFilter &filter) const;
    // The fastest comparable round of filter's counts; none where none is known to be.
    std::optional<StoredRound> fastestComparable(const RoundFilter &filter) const;
    // Whether round is of filter's counts.
    static bool Passes(const StoredRound &round, const RoundFilter &filter);
    // The digit counts and worker counts of the listed rounds, ascending.
    std::vector<int> digitCounts() const;
    std::vector<int> workerCounts() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row
    {
        StoredRound round;
        std::optional<RoundStanding> standing;
    };

    QVariant displayed(const Row &row, int column) const;
    QVariant sortKey(const Row &row, int column) const;

    std::vector<Row> m_rows;
    std::size_t m_pendingStandings = 0;
};
