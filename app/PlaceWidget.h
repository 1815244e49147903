#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// A new child control of parent with its name and its place in the parent's client area.
template <typename Widget>
Widget *Place(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}
