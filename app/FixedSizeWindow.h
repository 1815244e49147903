#pragma once

#include <QObject>

class QWidget;

// Keeps a fixed-size top-level window at its size and in its normal state, whatever the desktop
// asks.
//
// On Wayland a maximised or full-screen state comes from the compositor (a compositor shortcut, or
// the maximise button of Qt's own title bar, which Qt 6.4 and 6.8 draw and act on whatever the
// window's flags and its equal minimum and maximum sizes say, with no public setting to leave it
// out) and binds the window to the compositor's size: a frame committed at any other size ends the
// connection with a protocol error, and a compositor may answer a request for the normal state only
// after such a frame. So the window paints nothing from the moment such a state is reported, and
// shows itself afresh in the normal state and at its own size, which drops what the compositor
// asked of the old surface.
class FixedSizeWindow : public QObject
{
    Q_OBJECT

public:
    explicit FixedSizeWindow(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAfresh();

    QWidget &m_window;
};
