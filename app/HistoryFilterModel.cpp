/*
 * Passes on the history's rows whose round fits the filter, and sorts by the model's sort keys
 * instead of the displayed text.
 */
#include "app/HistoryFilterModel.h"

#include "app/HistoryTableModel.h"

HistoryFilterModel::HistoryFilterModel(HistoryTableModel &rounds, QObject *parent)
    : QSortFilterProxyModel(parent), m_rounds(rounds)
{
    setSortRole(HistoryTableModel::SortRole);
    setSourceModel(&rounds);
}

void HistoryFilterModel::setFilter(const RoundFilter &filter)
{
    m_filter = filter;
    // Has every row tested again; the sorting is unaffected.
    invalidateRowsFilter();
}

bool HistoryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return HistoryTableModel::Passes(m_rounds.round(sourceRow), m_filter);
}
