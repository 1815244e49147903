#include "app/FixedSizeWindow.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

constexpr Qt::WindowStates SizeBindingStates = Qt::WindowMaximized | Qt::WindowFullScreen;

} // namespace

FixedSizeWindow::FixedSizeWindow(QWidget &window) : QObject(&window), m_window(window)
{
    m_window.installEventFilter(this);
}

bool FixedSizeWindow::eventFilter(QObject *watched, QEvent *event)
{
    QWindow *platformWindow = m_window.windowHandle();
    // The platform window exists from the widget's first show on.
    if (watched == &m_window && event->type() == QEvent::WinIdChange && platformWindow)
        platformWindow->installEventFilter(this);
    // What the platform reports reaches the platform window as a spontaneous event.
    if (watched == platformWindow && event->type() == QEvent::WindowStateChange &&
        event->spontaneous() && (platformWindow->windowStates() & SizeBindingStates)) {
        m_window.setUpdatesEnabled(false);
        // A surface made afresh would ask for the state it was left in.
        platformWindow->setWindowStates(platformWindow->windowStates() & ~SizeBindingStates);
        QMetaObject::invokeMethod(this, &FixedSizeWindow::showAfresh, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FixedSizeWindow::showAfresh()
{
    m_window.hide();
    // Qt 6.8 gives the widget and its platform window the compositor's size for the reported
    // state, and would show the new surface at it.
    m_window.resize(m_window.minimumSize());
    m_window.windowHandle()->resize(m_window.minimumSize());
    m_window.setUpdatesEnabled(true);
    m_window.show();
}
