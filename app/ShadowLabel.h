#pragma once

#include <QColor>
#include <QLabel>

// A transparent label whose text carries a drop shadow, sized to its text. The text colour is
// the palette's window-text colour (white unless the owner sets another).
class ShadowLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ShadowLabel(QWidget *parent = nullptr);

    // Hides QLabel::setText so that the label resizes to its new text; call it through a
    // ShadowLabel pointer.
    void setText(const QString &text);

    void setShadowColor(const QColor &color);
    void setShadowSize(int size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int textFlags() const;

    QColor m_shadowColor{0x4E, 0x4E, 0x4E};
    int m_shadowSize{1};
};
