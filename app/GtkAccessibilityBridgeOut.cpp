#include "app/GtkAccessibilityBridgeOut.h"

#include <QByteArray>

namespace {

constexpr char Variable[] = "NO_AT_BRIDGE";

} // namespace

GtkAccessibilityBridgeOut::GtkAccessibilityBridgeOut()
    : m_setHere(!qEnvironmentVariableIsSet(Variable))
{
    // GTK reads it once, when the platform theme initialises it.
    if (m_setHere)
        qputenv(Variable, "1");
}

void GtkAccessibilityBridgeOut::end()
{
    if (m_setHere)
        qunsetenv(Variable);
    m_setHere = false;
}
