/*
 * The old text is read before the change, so that the open popup can be matched against it and the
 * pointer before being replaced.
 */
#include "app/LiveToolTip.h"

#include <QCursor>
#include <QToolTip>
#include <QWidget>

void SetLiveToolTip(QWidget &widget, const QString &text)
{
    const QString shown = widget.toolTip();
    if (text == shown)
        return;
    widget.setToolTip(text);
    if (!QToolTip::isVisible() || QToolTip::text() != shown || !widget.underMouse())
        return;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, &widget);
}
