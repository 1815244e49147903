#pragma once

#include <QString>

class QWidget;

// Sets widget's tooltip. Where that tooltip is open (the pointer rests on the widget), the open one
// shows the new text at once, or closes for an empty one: Qt would keep the old text until it
// closes, a progress from minutes ago or the conditions of the run before.
void SetLiveToolTip(QWidget &widget, const QString &text);
