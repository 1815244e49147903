#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

// The program's entry in the desktop's task bar, which shows how far a run has come through the
// launcher-entry interface that the task bars of KDE Plasma and GNOME's docks follow. The entry
// is named by the program's desktop file. Without a session bus it does nothing.
class LauncherEntry
{
public:
    // On the desktop's session bus, if it runs one. A bus is never started for this: one that
    // only this program knew of would show nothing anywhere.
    LauncherEntry();
    // On the given connection; tests pass one of their own.
    explicit LauncherEntry(const QDBusConnection &connection);
    ~LauncherEntry();

    LauncherEntry(const LauncherEntry &) = delete;
    LauncherEntry &operator=(const LauncherEntry &) = delete;

    // Shows a progress bar over the entry; fraction from 0 to 1.
    void showProgress(double fraction);
    // Takes the bar away again, if it is shown.
    void hideProgress();

    // The signal that sets the entry's progress bar: Update(app_uri, properties) of
    // com.canonical.Unity.LauncherEntry, with progress and progress-visible.
    static QDBusMessage UpdateSignal(const QString &appUri, double fraction, bool visible);
    // "application://" and the desktop file's name.
    static QString AppUri();

private:
    void send(double fraction, bool visible);

    std::optional<QDBusConnection> m_connection;
    double m_fraction = 0;
    bool m_visible = false;
};
