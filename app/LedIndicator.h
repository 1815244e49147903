#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A round signal lamp that shows its on- or off-colour and, while active, blinks between them.
class LedIndicator : public QWidget
{
    Q_OBJECT

public:
    // The on-colour a lamp is built with, and the window's for the columns in use.
    static inline const QColor Lime{0x00, 0xFF, 0x00};

    explicit LedIndicator(QWidget *parent = nullptr);

    QColor colorOn() const { return m_colorOn; }
    void setColorOn(const QColor &color);

    bool status() const { return m_status; }
    void setStatus(bool on);

    bool active() const { return m_blinkTimer.isActive(); }
    void setActive(bool active);

    void setInterval(int ms);

    QColor currentColor() const { return m_status ? m_colorOn : m_colorOff; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A tooltip joins the status in the accessible description.
    bool event(QEvent *event) override;

private:
    void blink();
    void describe();

    QColor m_colorOn{Lime};
    QColor m_colorOff{0xFF, 0x00, 0x00};
    bool m_status{true};
    QTimer m_blinkTimer{};
};
