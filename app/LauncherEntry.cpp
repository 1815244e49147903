/*
 * Broadcasts the state of a progress bar as D-Bus signals. Showing and hiding share one sending
 * step, which builds the message and drops it when there is no live connection. The last clamped
 * fraction and a visibility flag are kept, so hiding repeats that fraction and signals once per
 * showing. The destructor hides as well, so that a shown bar does not outlast its object.
 */
#include "app/LauncherEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>

namespace {

// A desktop session names its bus in the environment or keeps it at the per-user socket. Asking
// Qt for the session bus without either would have libdbus launch a bus of its own.
bool SessionBusExists()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An empty runtime directory has to be ruled out first, as QDir would take an empty path for
    // the current directory.
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

} // namespace

LauncherEntry::LauncherEntry()
{
    if (SessionBusExists())
        m_connection = QDBusConnection::sessionBus();
}

LauncherEntry::LauncherEntry(const QDBusConnection &connection) : m_connection(connection) {}

LauncherEntry::~LauncherEntry()
{
    hideProgress();
}

void LauncherEntry::showProgress(double fraction)
{
    m_visible = true;
    // A fraction of 1.2 is kept and sent as 1.0, one of -0.1 as 0.0.
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    send(m_fraction, true);
}

void LauncherEntry::hideProgress()
{
    if (!m_visible)
        return;
    m_visible = false;
    send(m_fraction, false);
}

void LauncherEntry::send(double fraction, bool visible)
{
    if (m_connection && m_connection->isConnected())
        m_connection->send(UpdateSignal(AppUri(), fraction, visible));
}

QDBusMessage LauncherEntry::UpdateSignal(const QString &appUri, double fraction, bool visible)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/nolvak/Nolvak"), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"));
    signal << appUri
           << QVariantMap{{QStringLiteral("progress"), fraction},
                          {QStringLiteral("progress-visible"), visible}};
    return signal;
}

QString LauncherEntry::AppUri()
{
    return QStringLiteral("application://") + QGuiApplication::desktopFileName() +
           QStringLiteral(".desktop");
}
