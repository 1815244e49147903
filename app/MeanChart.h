#pragma once

#include "app/ChartTicks.h"
#include "app/MeanPoint.h"

#include <QPen>
#include <QWidget>

#include <optional>
#include <vector>

// The mean seconds of rounds of one digit count and worker count over time: comparable rounds as
// filled points, the others hollow, and the median of the comparable ones as a dashed line, its
// value in the legend. Painted in the widget's palette, so that it reads on light and dark desktops
// alike; its accessible description tells the same in words, and MeanTable lists the figures.
class MeanChart : public QWidget
{
    Q_OBJECT

public:
    explicit MeanChart(QWidget *parent = nullptr);

    // In any order; with none, the chart shows its note instead.
    void setPoints(std::vector<MeanPoint> points);
    // Why there is nothing to show: "Stellen und Prozesse wählen …".
    void setNote(const QString &note);

    // Oldest first.
    const std::vector<MeanPoint> &points() const { return m_points; }
    const QString &note() const { return m_note; }
    // Of the comparable points; none without one.
    std::optional<double> median() const { return m_median; }
    // Where each point's centre lies at the widget's present size, in the order of points().
    std::vector<QPointF> pointCentres() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The plot's area in the widget and the ranges of time and seconds it spans.
    struct Frame
    {
        QRectF plot;
        double lowest = 0; // seconds at the plot's bottom
        double highest = 1;
        NumberTicks seconds;
        qint64 firstMs = 0; // at its left edge
        qint64 lastMs = 1;
        TimeTicks times;

        QPointF at(const QDateTime &time, double seconds) const;
    };

    Frame frame() const;
    void paintAxes(QPainter &painter, const Frame &frame) const;
    void paintMedian(QPainter &painter, const Frame &frame) const;
    void paintPoints(QPainter &painter, const Frame &frame) const;
    void paintLegend(QPainter &painter) const;
    void paintMarker(QPainter &painter, const QPointF &centre, bool filled) const;
    QPen medianPen() const;
    qreal markerRadius() const;
    QColor markerColour() const;
    void describe();

    std::vector<MeanPoint> m_points;
    std::optional<double> m_median;
    QString m_note;
};
