/*
 * Paints a text twice, first as a shadow shifted right and down and then in the text colour over
 * it, in a widget sized to hold both. Measuring and painting share textFlags, and setText,
 * setShadowSize and a font change all end in adjustSize, so the size follows what is drawn.
 */
#include "app/ShadowLabel.h"

#include <QEvent>
#include <QPainter>

namespace {

const QColor DisabledTextColor{0x80, 0x80, 0x80};

} // namespace

ShadowLabel::ShadowLabel(QWidget *parent) : QLabel(parent)
{
    // paintEvent draws the characters as they are, so markup must not be interpreted elsewhere
    // either.
    setTextFormat(Qt::PlainText);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
}

void ShadowLabel::setText(const QString &text)
{
    QLabel::setText(text);
    adjustSize();
}

void ShadowLabel::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    update();
}

void ShadowLabel::setShadowSize(int size)
{
    m_shadowSize = qMax(0, size);
    adjustSize();
    update();
}

QSize ShadowLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // textFlags asks for no word wrap, so the empty rectangle does not limit the measured text.
    const QSize textSize = fontMetrics().boundingRect(QRect(), textFlags(), text()).size();
    return textSize + QSize(m_shadowSize + margins.left() + margins.right(),
                            m_shadowSize + margins.top() + margins.bottom());
}

QSize ShadowLabel::minimumSizeHint() const
{
    return sizeHint();
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Leaves room at the right and bottom, so that the shifted shadow still ends inside the
    // contents rectangle.
    const QRect textRect = contentsRect().adjusted(0, 0, -m_shadowSize, -m_shadowSize);
    if (m_shadowSize > 0) {
        painter.setPen(m_shadowColor);
        painter.drawText(textRect.translated(m_shadowSize, m_shadowSize), textFlags(), text());
    }
    painter.setPen(isEnabled() ? palette().color(foregroundRole()) : DisabledTextColor);
    painter.drawText(textRect, textFlags(), text());
}

void ShadowLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        adjustSize();
}

int ShadowLabel::textFlags() const
{
    return int(alignment()) | Qt::TextExpandTabs;
}
