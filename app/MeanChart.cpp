/*
 * Plots mean seconds against finish time. New points are sorted and their median taken once, on
 * arrival, after which the accessible description is rewritten and a repaint requested. Each paint
 * then works out a fresh frame from the points, the font and the widget's size, and the axes,
 * median and markers all map their values through it. As no geometry is stored, a resize or font
 * change leaves nothing to invalidate, and the point centres reported to callers agree with those
 * painted. Without points there is no frame, and the note takes the chart's place.
 */
#include "app/MeanChart.h"

#include "app/HistoryTexts.h"
#include "app/ReadableColours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

const QString SecondsAxis = QStringLiteral("Mittel (sek.)");
const QString ComparableLegend = QStringLiteral("vergleichbar");
const QString NotComparableLegend = QStringLiteral("nicht vergleichbar");
// The widest label a time tick may have, to space them.
const QString WidestTimeLabel = QStringLiteral("00.00. 00:00");
// How far the oldest and newest points stand from the plot's edges, in shares of the time span.
constexpr double TimeMargin = 0.04;
// A single finish time has no span to take a share of, so it gets half an hour on each side and
// stands in the middle of an hour.
constexpr qint64 LoneTimeMarginMs = 30 * 60 * 1000;
// How far the fastest and slowest points stand from the plot's bottom and top, in shares of the
// spread of the seconds (of the seconds themselves where all are the same).
constexpr double SecondsMargin = 0.1;

// Needs at least one value. Works on its own copy, as sorting reorders it: 12, 10, 11 gives 11,
// while 12, 10, 11, 20 gives the mean of the middle two, 11.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

MeanChart::MeanChart(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Mittelwerte im Zeitverlauf"));
    setFocusPolicy(Qt::TabFocus);
    describe();
}

void MeanChart::setPoints(std::vector<MeanPoint> points)
{
    // frame() and describe() take the first and last point as the oldest and newest, so the order
    // must be set before either runs. Rounds with equal times keep the order they came in.
    std::stable_sort(points.begin(), points.end(), [](const MeanPoint &a, const MeanPoint &b) {
        return a.finished < b.finished;
    });
    m_points = std::move(points);
    std::vector<double> comparable;
    for (const MeanPoint &point : m_points)
        if (point.comparable)
            comparable.push_back(point.seconds);
    // Median() cannot take an empty list, so without a comparable round there is no median, and
    // neither its line nor its legend entry is drawn.
    m_median = comparable.empty() ? std::nullopt : std::optional(Median(comparable));
    describe();
    update();
}

void MeanChart::setNote(const QString &note)
{
    m_note = note;
    describe();
    update();
}

QSize MeanChart::sizeHint() const
{
    return {fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 18};
}

QSize MeanChart::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 80, fontMetrics().height() * 8};
}

// Maps linearly, with y turned round because widget coordinates grow downwards: in a range of 10
// to 20 s, 15 s lies halfway up and 20 s at the top. Both ranges must be wider than zero, which
// the margins added in frame() ensure.
QPointF MeanChart::Frame::at(const QDateTime &time, double value) const
{
    const double x = double(time.toMSecsSinceEpoch() - firstMs) / double(lastMs - firstMs);
    const double y = (value - lowest) / (highest - lowest);
    return {plot.left() + x * plot.width(), plot.bottom() - y * plot.height()};
}

// Needs at least one point, as it reads the extremes and both ends of the list. The order of the
// steps matters: the height gives the seconds' ticks, their labels give the left edge, that gives
// the plot's width, and the width limits the number of time ticks.
MeanChart::Frame MeanChart::frame() const
{
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    Frame frame;
    const auto [lowest, highest] = std::minmax_element(
        m_points.begin(), m_points.end(),
        [](const MeanPoint &a, const MeanPoint &b) { return a.seconds < b.seconds; });
    // The room above holds the axis title and the legend, the room below the time labels.
    const qreal top = line * 2.5;
    const qreal bottom = height() - line * 2.0;
    const double spread = highest->seconds - lowest->seconds;
    // A time of 0 s, from a clock too coarse for the run, still needs a range to stand in.
    const double secondsMargin =
        spread > 0 ? spread * SecondsMargin : std::max(highest->seconds * SecondsMargin, 0.001);
    // The lower end stops at zero, as no round takes less. Means of 10 and 12 s have a margin of
    // 0.2 and span 9.8 to 12.2; a lone 10 s spans 9 to 11, and a lone 0 s spans 0 to 0.001.
    frame.lowest = std::max(0.0, lowest->seconds - secondsMargin);
    frame.highest = highest->seconds + secondsMargin;
    // Allows one tick per line and a half of height: 300 pixels with a line of 20 allow 10. Even a
    // very low widget asks for two.
    frame.seconds = NiceNumberTicks(frame.lowest, frame.highest,
                                    std::max(2, int((bottom - top) / (line * 1.5))));
    // Measured with the same locale and decimals that paintAxes() prints, so that the labels fit
    // to the left of the axis.
    int labelWidth = 0;
    for (double value : frame.seconds.values)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(locale().toString(
                                              value, 'f', frame.seconds.decimals)));
    const qreal left = labelWidth + line;
    // Half of the widest label stays free here, since a time label is centred on its tick and a
    // tick may stand at the right edge.
    const qreal right = width() - metrics.horizontalAdvance(WidestTimeLabel) / 2.0 - line / 2.0;
    // In a very narrow widget the right edge would fall left of the left one; the plot keeps at
    // least one pixel of width.
    frame.plot = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), bottom));

    frame.firstMs = m_points.front().finished.toMSecsSinceEpoch();
    frame.lastMs = m_points.back().finished.toMSecsSinceEpoch();
    // Points 100 hours apart get about 4 hours on each side. The added millisecond keeps a margin
    // where the share rounds down to 0, as it does for 20 ms.
    const qint64 timeMargin = frame.firstMs == frame.lastMs
                                  ? LoneTimeMarginMs
                                  : qint64((frame.lastMs - frame.firstMs) * TimeMargin) + 1;
    frame.firstMs -= timeMargin;
    frame.lastMs += timeMargin;
    const int labelRoom = metrics.horizontalAdvance(WidestTimeLabel) + line;
    frame.times = NiceTimeTicks(QDateTime::fromMSecsSinceEpoch(frame.firstMs),
                                QDateTime::fromMSecsSinceEpoch(frame.lastMs),
                                std::max(1, int(frame.plot.width() / labelRoom)));
    return frame;
}

std::vector<QPointF> MeanChart::pointCentres() const
{
    if (m_points.empty())
        return {};
    // Uses the same frame as painting does, hence the check for points before it.
    const Frame plotFrame = frame();
    std::vector<QPointF> centres;
    for (const MeanPoint &point : m_points)
        centres.push_back(plotFrame.at(point.finished, point.seconds));
    return centres;
}

void MeanChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Text));
    // Must return before frame() is called, which cannot do without a point.
    if (m_points.empty()) {
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
        return;
    }
    const Frame plotFrame = frame();
    paintAxes(painter, plotFrame);
    paintMedian(painter, plotFrame);
    paintPoints(painter, plotFrame);
    paintLegend(painter);
}

void MeanChart::paintAxes(QPainter &painter, const Frame &frame) const
{
    const QFontMetrics metrics = fontMetrics();
    const QRectF &plot = frame.plot;
    const QColor text = palette().color(QPalette::Text);
    QColor grid = palette().color(QPalette::Text);
    grid.setAlphaF(0.15);
    const qreal gap = metrics.height() / 3.0;

    for (double value : frame.seconds.values) {
        // Only y is used, so any time in the frame would do; its left edge is at hand.
        const qreal y = frame.at(QDateTime::fromMSecsSinceEpoch(frame.firstMs), value).y();
        // A pen of width 0 is cosmetic: Qt draws it one pixel wide at any scale.
        painter.setPen(QPen(grid, 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(text);
        const QRectF label(0, y - metrics.height() / 2.0, plot.left() - gap, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter,
                         locale().toString(value, 'f', frame.seconds.decimals));
    }
    for (const QDateTime &time : frame.times.times) {
        const qreal x = frame.at(time, frame.lowest).x();
        painter.setPen(QPen(grid, 0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(text);
        const QString label = time.toString(frame.times.format);
        const qreal labelWidth = metrics.horizontalAdvance(label);
        painter.drawText(
            QRectF(x - labelWidth / 2, plot.bottom() + gap, labelWidth, metrics.height()),
            Qt::AlignCenter, label);
    }
    painter.setPen(QPen(text, 0));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawText(QRectF(0, 0, width(), metrics.height() * 1.5),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" ") + SecondsAxis);
}

void MeanChart::paintMedian(QPainter &painter, const Frame &frame) const
{
    if (!m_median)
        return;
    // The median lies between the smallest and largest mean, so the line stays inside the plot
    // without clipping.
    const qreal y = frame.at(QDateTime::fromMSecsSinceEpoch(frame.firstMs), *m_median).y();
    painter.setPen(medianPen());
    painter.drawLine(QPointF(frame.plot.left(), y), QPointF(frame.plot.right(), y));
}

void MeanChart::paintPoints(QPainter &painter, const Frame &frame) const
{
    for (const MeanPoint &point : m_points)
        paintMarker(painter, frame.at(point.finished, point.seconds), point.comparable);
}

// Right to left along the top: the median's line and value, then the two kinds of point.
void MeanChart::paintLegend(QPainter &painter) const
{
    const QFontMetrics metrics = fontMetrics();
    const qreal middle = metrics.height() * 0.75;
    // drawText() takes a baseline, not a centre. With an ascent of 16 and a descent of 4 it lies 6
    // below the middle, which centres the words on the symbols beside them.
    const qreal baseline = middle + (metrics.ascent() - metrics.descent()) / 2.0;
    const qreal gap = metrics.height() / 2.0;
    const QColor text = palette().color(QPalette::Text);
    qreal x = width() - gap;
    // Steps left by the width of the words, draws them there and leaves x half a gap further left,
    // where the symbol belonging to them ends.
    const auto label = [&](const QString &words) {
        x -= metrics.horizontalAdvance(words);
        painter.setPen(text);
        painter.drawText(QPointF(x, baseline), words);
        x -= gap / 2;
    };
    if (m_median) {
        label(QStringLiteral("Median ") + MeanSecondsText(*m_median));
        painter.setPen(medianPen());
        painter.drawLine(QPointF(x - metrics.height() * 1.5, middle), QPointF(x, middle));
        x -= metrics.height() * 1.5 + gap * 2;
    }
    // Listed in reverse, since painting runs leftwards: the comparable kind ends up to the left of
    // the other.
    for (const auto &[words, filled] :
         {std::pair{NotComparableLegend, false}, std::pair{ComparableLegend, true}}) {
        label(words);
        x -= markerRadius();
        paintMarker(painter, QPointF(x, middle), filled);
        x -= markerRadius() + gap * 2;
    }
}

QPen MeanChart::medianPen() const
{
    return QPen(palette().color(QPalette::Text), 1.5, Qt::DashLine);
}

// A hollow marker is filled with the background colour, so that grid and median lines do not show
// through it, and has a thicker rim to stand out. The brush is cleared afterwards so that later
// shapes are not filled by it.
void MeanChart::paintMarker(QPainter &painter, const QPointF &centre, bool filled) const
{
    const QColor colour = markerColour();
    painter.setPen(QPen(colour, filled ? 1 : 2));
    painter.setBrush(filled ? QBrush(colour) : palette().base());
    painter.drawEllipse(centre, markerRadius(), markerRadius());
    painter.setBrush(Qt::NoBrush);
}

qreal MeanChart::markerRadius() const
{
    // Grows with the font: a height of 21 gives a radius of 6, while heights below 12.25 stay at
    // 3.5.
    return std::max(3.5, fontMetrics().height() / 3.5);
}

QColor MeanChart::markerColour() const
{
    return ReadableOn(palette().color(QPalette::Highlight), palette().color(QPalette::Base));
}

void MeanChart::describe()
{
    // With no points the note is what the chart shows, so it is also what a screen reader gets.
    if (m_points.empty()) {
        setAccessibleDescription(m_note);
        return;
    }
    const auto [lowest, highest] = std::minmax_element(
        m_points.begin(), m_points.end(),
        [](const MeanPoint &a, const MeanPoint &b) { return a.seconds < b.seconds; });
    const auto comparable = std::count_if(m_points.begin(), m_points.end(),
                                          [](const MeanPoint &point) { return point.comparable; });
    const QString date = QStringLiteral("dd.MM.yyyy");
    const QString first = m_points.front().finished.toLocalTime().toString(date);
    const QString last = m_points.back().finished.toLocalTime().toString(date);
    // The dates are compared as formatted text, so several rounds of one day read "am" with a
    // single date, though their times differ. Three rounds of which two are comparable begin "3
    // Läufe" and go on with "2 davon vergleichbar".
    QString description =
        (m_points.size() == 1 ? QStringLiteral("1 Lauf")
                              : QStringLiteral("%1 Läufe").arg(m_points.size())) +
        (first == last ? QStringLiteral(" am %1").arg(first)
                       : QStringLiteral(" vom %1 bis %2").arg(first, last)) +
        QStringLiteral(", %1 davon vergleichbar; Mittel von %2 bis %3")
            .arg(comparable)
            .arg(MeanSecondsText(lowest->seconds), MeanSecondsText(highest->seconds));
    if (m_median)
        description +=
            QStringLiteral("; Median der vergleichbaren %1").arg(MeanSecondsText(*m_median));
    setAccessibleDescription(description + u'.');
}
