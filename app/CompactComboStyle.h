#pragma once

#include <QProxyStyle>

// The application's style for the window's drop-down lists, whose widths were set for the classic
// look: a style that gives a list's text a wide arrow button and a padding of its own (Adwaita)
// would cut the entries off. Where a style's arrow button is wider than the classic one (Fusion,
// Adwaita), the edit field runs up to an arrow button of the classic width and the lists draw
// their text as the classic look does, one pixel in from the field; a style with a classic arrow
// button (Windows) keeps its own field and text, as each Qt version draws them.
class CompactComboStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The style is the application's at this moment; the owner keeps it for the lists' lifetime.
    explicit CompactComboStyle(QObject *owner);

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
};
