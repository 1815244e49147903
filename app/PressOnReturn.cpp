/*
 * Filters a button's key presses and turns Return or Enter into an animated click; other events
 * pass on.
 */
#include "app/PressOnReturn.h"

#include <QAbstractButton>
#include <QKeyEvent>

PressOnReturn::PressOnReturn(QAbstractButton &button) : QObject(&button), m_button(button)
{
    button.installEventFilter(this);
}

bool PressOnReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool returnKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that one is ignored; with Ctrl, Shift or Alt the key
    // stays unhandled here.
    if (!returnKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // A held key presses once.
    if (!key->isAutoRepeat())
        m_button.animateClick();
    return true;
}
