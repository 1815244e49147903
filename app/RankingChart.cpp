/*
 * Draws ranked times as horizontal bars scaled to the slowest one. setTimes sorts the entries, and
 * painting, measuring and the accessible description all rely on that order. Each change of times
 * or note must renew the description as well as the picture, since screen readers get only the
 * former.
 */
#include "app/RankingChart.h"

#include "app/HistoryTexts.h"
#include "app/ReadableColours.h"

#include <QPainter>

#include <algorithm>

namespace {

// The names take at most this share of the width; longer ones are cut short with an ellipsis.
constexpr qreal LabelShare = 0.45;

} // namespace

RankingChart::RankingChart(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Rangliste"));
    setFocusPolicy(Qt::TabFocus);
    describe();
}

void RankingChart::setTimes(std::vector<RankedTime> times)
{
    // Stable, so machines with equal times keep the order in which they were given.
    std::stable_sort(times.begin(), times.end(), [](const RankedTime &a, const RankedTime &b) {
        return a.seconds < b.seconds;
    });
    m_times = std::move(times);
    describe();
    // The size hint grows with the number of rows, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void RankingChart::setNote(const QString &note)
{
    m_note = note;
    describe();
    update();
}

qreal RankingChart::rowHeight() const
{
    return fontMetrics().height() * 1.8;
}

qreal RankingChart::labelWidth() const
{
    // Measured in bold, the wider face used for this machine's name. The extra line height is what
    // paintEvent takes off again as a half-height gap on either side.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    qreal widest = 0;
    for (const RankedTime &time : m_times)
        widest = std::max<qreal>(widest, metrics.horizontalAdvance(time.machine));
    return std::min(widest + metrics.height(), width() * LabelShare);
}

qreal RankingChart::valueWidth() const
{
    qreal widest = 0;
    for (const RankedTime &time : m_times)
        widest =
            std::max<qreal>(widest, fontMetrics().horizontalAdvance(MeanSecondsText(time.seconds)));
    return widest + fontMetrics().height();
}

// Needs at least one time and a valid index, as it reads the last entry as the slowest. At width
// 600 with 200 for names and 100 for values, 300 remain: with a slowest time of 4 s, a time of 2 s
// gets 150. The bar fills the middle 60 % of its row and is at least 1 wide, so a zero time still
// shows.
QRectF RankingChart::barRect(std::size_t index) const
{
    const qreal slowest = m_times.back().seconds;
    const qreal room = std::max<qreal>(1, width() - labelWidth() - valueWidth());
    const qreal row = rowHeight();
    const qreal length = slowest > 0 ? room * m_times[index].seconds / slowest : 0;
    return {labelWidth(), row * qreal(index) + row * 0.2, std::max<qreal>(1, length), row * 0.6};
}

QSize RankingChart::sizeHint() const
{
    // At least three rows, so that the note has room when there are no times.
    const int rows = std::max<int>(3, int(m_times.size()));
    return {fontMetrics().averageCharWidth() * 70, int(rowHeight() * rows) + 1};
}

QSize RankingChart::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 40, int(rowHeight() * 3)};
}

void RankingChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const QColor text = palette().color(QPalette::Text);
    painter.setPen(text);
    if (m_times.empty()) {
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
        return;
    }
    const QColor base = palette().color(QPalette::Base);
    // The theme's highlight may be too faint against the base colour, so it is mended where
    // needed.
    const QColor own = ReadableOn(palette().color(QPalette::Highlight), base);
    QColor other = text;
    other.setAlphaF(0.45);
    QFont bold = font();
    bold.setBold(true);
    const qreal gap = fontMetrics().height() / 2.0;
    for (std::size_t index = 0; index < m_times.size(); ++index) {
        const RankedTime &time = m_times[index];
        const QRectF bar = barRect(index);
        const QRectF row(0, bar.center().y() - rowHeight() / 2, width(), rowHeight());
        painter.setFont(time.own ? bold : font());
        painter.setPen(text);
        const QRectF label(gap, row.top(), bar.left() - 2 * gap, row.height());
        // The painter's metrics follow the font just set, so bold names are shortened by their
        // true width.
        painter.drawText(
            label, Qt::AlignRight | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(time.machine, Qt::ElideMiddle, int(label.width())));
        painter.fillRect(bar, time.own ? own : other);
        painter.drawText(QRectF(bar.right() + gap, row.top(), width(), row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, MeanSecondsText(time.seconds));
    }
}

void RankingChart::describe()
{
    if (m_times.empty()) {
        setAccessibleDescription(m_note);
        return;
    }
    QStringList places;
    for (std::size_t index = 0; index < m_times.size(); ++index)
        places << QStringLiteral("%1. %2: %3")
                      .arg(index + 1)
                      .arg(m_times[index].machine, MeanSecondsText(m_times[index].seconds));
    setAccessibleDescription(places.join(QStringLiteral("; ")) + u'.');
}
