/*
 * Fills a read-only table of three columns from a list of points, wording dates and means with the
 * functions the chart and history share. Each call rebuilds all rows, so the table keeps no link
 * to the list it was given.
 */
#include "app/MeanTable.h"

#include "app/HistoryTexts.h"

#include <QHeaderView>

MeanTable::MeanTable(QWidget *parent) : QTableWidget(parent)
{
    setColumnCount(3);
    setHorizontalHeaderLabels(
        {QStringLiteral("Datum"), QStringLiteral("Mittel"), QStringLiteral("Vergleichbar")});
    setAccessibleName(QStringLiteral("Mittelwerte als Tabelle"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

void MeanTable::setPoints(const std::vector<MeanPoint> &points)
{
    // Dropping all rows first deletes the old items, which the table owns.
    setRowCount(0);
    setRowCount(static_cast<int>(points.size()));
    int row = 0;
    // Walks backwards, turning oldest first into newest first.
    for (auto point = points.rbegin(); point != points.rend(); ++point, ++row) {
        setItem(row, 0, new QTableWidgetItem(HistoryDateText(point->finished)));
        auto *seconds = new QTableWidgetItem(MeanSecondsText(point->seconds));
        seconds->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row, 1, seconds);
        setItem(row, 2,
                new QTableWidgetItem(point->comparable ? QStringLiteral("ja")
                                                       : QStringLiteral("nein")));
    }
    // Has to follow the filling, as the widths come from the contents.
    resizeColumnsToContents();
}
