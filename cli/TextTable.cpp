/*
 * Lays out rows of cells as lines of text, either padded to common column widths or joined by
 * tabs. Both forms clean the cells first, so a tab or line feed inside a cell cannot start a new
 * column or line.
 */
#include "cli/TextTable.h"

#include "env/TrimmedOfControls.h"

#include <algorithm>

namespace {

QStringList Cleaned(const QStringList &cells)
{
    QStringList cleaned;
    for (const QString &cell : cells)
        cleaned << WithoutControls(cell);
    return cleaned;
}

} // namespace

QStringList AlignedTableLines(const std::vector<TableColumn> &columns,
                              const std::vector<QStringList> &rows)
{
    QStringList titles;
    for (const TableColumn &column : columns)
        titles << column.title;
    // The titles are the first row, so they count towards the widths and are padded like the rest.
    std::vector<QStringList> cells{titles};
    for (const QStringList &row : rows)
        cells.push_back(Cleaned(row));
    // Widths are measured on the cleaned cells. Each row needs at least one cell per column, since
    // cells are read by column index; further cells are ignored.
    std::vector<qsizetype> widths(columns.size(), 0);
    for (const QStringList &row : cells)
        for (std::size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], row[qsizetype(c)].size());
    QStringList lines;
    for (const QStringList &row : cells) {
        QString line;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const QString &cell = row[qsizetype(c)];
            if (c > 0)
                line += QStringLiteral("  ");
            line += columns[c].rightAligned ? cell.rightJustified(widths[c])
                                            : cell.leftJustified(widths[c]);
        }
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line;
    }
    return lines;
}

// An empty cell keeps its tab, so the later cells of the row stay in their columns.
QStringList TabSeparatedLines(const std::vector<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines << Cleaned(row).join(u'\t');
    return lines;
}
