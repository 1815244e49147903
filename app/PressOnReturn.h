#pragma once

#include <QObject>

class QAbstractButton;

// Return and keypad Enter on a focused button press it, as Space does: the convention of GTK
// programs and of the platform the window was designed for. Qt gives those keys only to a dialog's
// default button. Lives as long as the button, its parent.
class PressOnReturn : public QObject
{
    Q_OBJECT

public:
    explicit PressOnReturn(QAbstractButton &button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton &m_button;
};
