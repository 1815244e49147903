#pragma once

#include "runs/ResultsDatabase.h"

#include <QSortFilterProxyModel>

class HistoryTableModel;

// The history's rows that the chosen digit count and worker count let through, in the order of
// the column the user sorts by (HistoryTableModel::SortRole).
class HistoryFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit HistoryFilterModel(HistoryTableModel &rounds, QObject *parent = nullptr);

    const RoundFilter &filter() const { return m_filter; }
    void setFilter(const RoundFilter &filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const HistoryTableModel &m_rounds;
    RoundFilter m_filter;
};
