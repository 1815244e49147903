#include "app/CompactComboStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionComboBox>

namespace {

// The arrow button of the classic look the window was laid out for.
constexpr int ClassicArrowWidth = 16;

} // namespace

CompactComboStyle::CompactComboStyle(QObject *owner) : QProxyStyle(QApplication::style()->name())
{
    setParent(owner);
}

QRect CompactComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                        SubControl subControl, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_ComboBox || subControl != SC_ComboBoxEditField)
        return rect;
    const QRect arrow = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
    // An arrow button of the classic width leaves the field as the style has it.
    if (arrow.isEmpty() || arrow.width() <= ClassicArrowWidth)
        return rect;
    // The arrow sits at the outer edge, on the right or (right to left) on the left.
    if (arrow.center().x() > rect.center().x())
        rect.setRight(std::max(rect.right(), arrow.right() - ClassicArrowWidth));
    else
        rect.setLeft(std::min(rect.left(), arrow.left() + ClassicArrowWidth));
    return rect;
}

void CompactComboStyle::drawControl(ControlElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const
{
    const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (element != CE_ComboBoxLabel || !combo) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // An editable list's text is its line edit's; the lists here carry no icons. A field of the
    // style's own width keeps the style's own text, wherever the style's version puts it.
    const QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
    if (combo->editable || !combo->currentIcon.isNull() ||
        field == QProxyStyle::subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setClipRect(field);
    drawItemText(painter, field.adjusted(1, 0, -1, 0),
                 visualAlignment(combo->direction, Qt::AlignLeft | Qt::AlignVCenter),
                 combo->palette, combo->state & State_Enabled, combo->currentText,
                 QPalette::ButtonText);
    painter->restore();
}
