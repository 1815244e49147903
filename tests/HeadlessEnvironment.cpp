/*
 * Copies the process's environment and removes four variables from the copy, leaving the process's
 * own environment as it was.
 */
#include "tests/HeadlessEnvironment.h"

QProcessEnvironment HeadlessEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}
