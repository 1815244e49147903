#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// nolvak-cli's lists: an aligned table for a terminal, tab-separated lines for a script. Each line
// is without its line feed, and every control character of a cell a blank.

// A column of an aligned table.
struct TableColumn
{
    QString title;
    bool rightAligned = false; // numbers
};

// The titles, then each row of one cell per column; each column as wide as its widest cell, two
// blanks apart, trailing blanks left out.
QStringList AlignedTableLines(const std::vector<TableColumn> &columns,
                              const std::vector<QStringList> &rows);
// One line per row, the cells separated by a tab.
QStringList TabSeparatedLines(const std::vector<QStringList> &rows);
