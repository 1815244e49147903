#include "app/GtkAccessibility.h"

#include <QByteArray>

void KeepGtkAccessibilityBridgeOut()
{
    // GTK reads it once, when the platform theme initialises it.
    if (!qEnvironmentVariableIsSet("NO_AT_BRIDGE"))
        qputenv("NO_AT_BRIDGE", "1");
}
