/*
 * Paints a round lamp and lets a timer toggle it. Each toggle goes through the same setter that
 * callers use, so the accessible description and the picture follow the status however it changes.
 * The timer runs only between activation and deactivation, and stopping it leaves the lamp in
 * whatever state the last blink gave it.
 */
#include "app/LedIndicator.h"

#include <QEvent>
#include <QPainter>

namespace {

// The lamp is drawn in a 17x17 logical square and scaled to the widget.
constexpr qreal LogicalSide = 17.0;
constexpr qreal LampRadius = 6.5;
const QColor RimColor{0x80, 0x80, 0x80};

QString StatusText(bool on)
{
    return on ? QStringLiteral("an") : QStringLiteral("aus");
}

} // namespace

LedIndicator::LedIndicator(QWidget *parent) : QWidget(parent)
{
    m_blinkTimer.setInterval(1000);
    connect(&m_blinkTimer, &QTimer::timeout, this, &LedIndicator::blink);
    setAccessibleName(QStringLiteral("LED"));
    describe();
}

void LedIndicator::setColorOn(const QColor &color)
{
    m_colorOn = color;
    // While the lamp is off, the new colour is not visible, so the next switch to on is soon
    // enough to paint it.
    if (m_status)
        repaint();
}

void LedIndicator::setStatus(bool on)
{
    m_status = on;
    describe();
    repaint();
}

void LedIndicator::setActive(bool active)
{
    if (active)
        m_blinkTimer.start();
    else
        m_blinkTimer.stop();
}

void LedIndicator::setInterval(int ms)
{
    m_blinkTimer.setInterval(ms);
}

QSize LedIndicator::sizeHint() const
{
    return {17, 17};
}

void LedIndicator::blink()
{
    // A minimised program keeps its lamps still; the timer runs on so blinking resumes on restore.
    if (window()->isMinimized())
        return;
    setStatus(!m_status);
}

bool LedIndicator::event(QEvent *event)
{
    // Qt sends this event after storing the new tooltip, so describe() already reads the new text.
    if (event->type() == QEvent::ToolTipChange)
        describe();
    return QWidget::event(event);
}

void LedIndicator::describe()
{
    const QString tip = toolTip();
    setAccessibleDescription(tip.isEmpty() ? StatusText(m_status)
                                           : StatusText(m_status) + QStringLiteral(", ") + tip);
}

void LedIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale: a 34x20 widget gets a side of 20, shifted 7 to the right to
    // centre it.
    const qreal side = qMin(width(), height());
    painter.translate((width() - side) / 2.0, (height() - side) / 2.0);
    painter.scale(side / LogicalSide, side / LogicalSide);

    const QPointF centre{LogicalSide / 2.0, LogicalSide / 2.0};
    painter.setPen(QPen(RimColor, 1.0));
    painter.setBrush(currentColor());
    painter.drawEllipse(centre, LampRadius, LampRadius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF{6.0, 6.0}, 1.5, 1.5);
}
