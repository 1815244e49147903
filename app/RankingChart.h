#pragma once

#include <QString>
#include <QWidget>

#include <vector>

// One machine's time in the ranking: who it is and its mean seconds.
struct RankedTime
{
    QString machine; // host and processor
    double seconds = 0;
    bool own = false; // this machine's, drawn highlighted

    bool operator==(const RankedTime &) const = default;
};

// Machines' mean times of one digit count and worker count as horizontal bars, fastest at the top,
// each named on its left and timed on its right; this machine's bar in the highlight colour and its
// name in bold. Colours come from the palette; the accessible description lists the ranking.
class RankingChart : public QWidget
{
    Q_OBJECT

public:
    explicit RankingChart(QWidget *parent = nullptr);

    // In any order; with none, the chart shows its note instead.
    void setTimes(std::vector<RankedTime> times);
    void setNote(const QString &note);

    // Fastest first.
    const std::vector<RankedTime> &times() const { return m_times; }
    const QString &note() const { return m_note; }
    // Where the bar of times()[index] lies at the widget's present size.
    QRectF barRect(std::size_t index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal rowHeight() const;
    qreal labelWidth() const;
    qreal valueWidth() const;
    void describe();

    std::vector<RankedTime> m_times;
    QString m_note;
};
