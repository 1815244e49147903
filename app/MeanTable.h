#pragma once

#include "app/MeanPoint.h"

#include <QTableWidget>

#include <vector>

// The chart's figures as a table, for screen readers and for reading off exact values: one row per
// round, newest first, with its date, mean and whether it is comparable.
class MeanTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit MeanTable(QWidget *parent = nullptr);

    // Oldest first, as MeanChart holds them.
    void setPoints(const std::vector<MeanPoint> &points);
};
