#pragma once

#include <QWidget>

// A lowered line along the bottom edge: a shadow line with a light line beneath it.
class BevelLine : public QWidget
{
    Q_OBJECT

public:
    explicit BevelLine(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
