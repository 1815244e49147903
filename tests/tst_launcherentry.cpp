/*
 * Checks the D-Bus signals that carry a run's progress to a task bar, from a single message up to
 * the whole window. Before each test, init opens a peer-to-peer link inside the process: a TaskBar
 * records what reaches the server side, while the program side is handed to LauncherEntry. Signals
 * arrive through the event loop, so the tests wait for a number of recorded messages before they
 * look at the contents. The window test runs a bus daemon of its own instead, because the window
 * looks for a session bus.
 */
#include "app/LauncherEntry.h"
#include "runs/SanitizerBuild.h"
#include "runs/WorkerSlot.h"
#include "tests/WindowFixture.h"

#include <QDBusArgument>
#include <QDBusServer>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

constexpr auto Interface = "com.canonical.Unity.LauncherEntry";

// The far end of a private connection: what a task bar would receive.
class TaskBar : public QObject
{
    Q_OBJECT

public:
    QList<QDBusMessage> received;

public slots:
    // Taking the whole QDBusMessage makes Qt deliver the signal whatever its argument types, so a
    // wrong signature shows up in the checks and not as a missing message.
    void update(const QDBusMessage &message) { received << message; }
};

// A map that came over the wire is held as a QDBusArgument, which qdbus_cast unpacks. The message
// must have at least two arguments.
QVariantMap Properties(const QDBusMessage &message)
{
    return qdbus_cast<QVariantMap>(message.arguments().at(1));
}

} // namespace

class TestLauncherEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void updateSignalNamesTheDesktopEntry();
    void progressThenHiddenOnce();
    void destroyedWhileShownHidesTheBar();
    void windowShowsMeanOfItsRunsUntilStop();

private:
    std::unique_ptr<QDBusServer> m_server;
    // Empty until the server reports the program's connection; init waits on that.
    std::optional<QDBusConnection> m_taskBarSide;
    std::unique_ptr<TaskBar> m_taskBar;
    std::optional<QDBusConnection> m_programSide;
};

// A peer-to-peer connection in the test's own process: no session bus needed.
void TestLauncherEntry::init()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("org.nolvak.Nolvak"));
    // With tmpdir the server picks a fresh socket name in that directory, so the address to
    // connect to has to be read back from it.
    m_server = std::make_unique<QDBusServer>(QStringLiteral("unix:tmpdir=") + QDir::tempPath());
    QVERIFY(m_server->isConnected());
    m_taskBar = std::make_unique<TaskBar>();
    // The handler runs in the test's thread, so the wait at the end of init cannot see
    // m_taskBarSide before the subscription is made as well. The service name stays empty because
    // a peer link has no bus names.
    connect(m_server.get(), &QDBusServer::newConnection, this, [this](const QDBusConnection &c) {
        m_taskBarSide = c;
        // QtDBus offers only the string-based form for bus signals.
        QVERIFY(m_taskBarSide->connect(QString(), QStringLiteral("/org/nolvak/Nolvak"),
                                       QString::fromLatin1(Interface), QStringLiteral("Update"),
                                       m_taskBar.get(), SLOT(update(QDBusMessage))));
    });
    m_programSide = QDBusConnection::connectToPeer(m_server->address(), QStringLiteral("program"));
    QVERIFY(m_programSide->isConnected());
    // An open program side is not enough: a signal sent before the task bar has subscribed would
    // be lost.
    QVERIFY(QTest::qWaitFor([this] { return m_taskBarSide.has_value(); }));
}

void TestLauncherEntry::cleanup()
{
    // Frees the name, since connectToPeer hands back the old connection for a name still in use
    // and the next test needs a new link.
    QDBusConnection::disconnectFromPeer(QStringLiteral("program"));
    m_programSide.reset();
    m_taskBarSide.reset();
    m_taskBar.reset();
    m_server.reset();
}

void TestLauncherEntry::updateSignalNamesTheDesktopEntry()
{
    const QDBusMessage signal = LauncherEntry::UpdateSignal(LauncherEntry::AppUri(), 0.25, true);
    QCOMPARE(signal.type(), QDBusMessage::SignalMessage);
    QCOMPARE(signal.path(), QStringLiteral("/org/nolvak/Nolvak"));
    QCOMPARE(signal.interface(), QString::fromLatin1(Interface));
    QCOMPARE(signal.member(), QStringLiteral("Update"));
    QCOMPARE(signal.arguments().size(), 2);
    QCOMPARE(signal.arguments().at(0).toString(),
             QStringLiteral("application://org.nolvak.Nolvak.desktop"));
    // This message was never sent, so the map is still a plain QVariantMap and toMap works without
    // Properties.
    const QVariantMap properties = signal.arguments().at(1).toMap();
    QCOMPARE(properties.size(), 2);
    // A task bar reads progress as a double and progress-visible as a Boolean, nothing else.
    QCOMPARE(properties.value(QStringLiteral("progress")).metaType(),
             QMetaType::fromType<double>());
    QCOMPARE(properties.value(QStringLiteral("progress")).toDouble(), 0.25);
    QCOMPARE(properties.value(QStringLiteral("progress-visible")).metaType(),
             QMetaType::fromType<bool>());
    QCOMPARE(properties.value(QStringLiteral("progress-visible")).toBool(), true);
}

void TestLauncherEntry::progressThenHiddenOnce()
{
    LauncherEntry entry(*m_programSide);
    entry.hideProgress(); // nothing shown yet: nothing to take away
    // Of the calls from here on, three may send: 0.25, then 1.5 cut to 1.0, then one hide. The
    // second hide finds the bar already gone.
    entry.showProgress(0.25);
    entry.showProgress(1.5);
    entry.hideProgress();
    entry.hideProgress();
    QVERIFY(QTest::qWaitFor([this] { return m_taskBar->received.size() >= 3; }));
    // Gives a surplus message time to arrive before the exact count is compared.
    QTest::qWait(100);
    const QList<QDBusMessage> &received = m_taskBar->received;
    QCOMPARE(received.size(), 3);
    QCOMPARE(received[0].arguments().at(0).toString(),
             QStringLiteral("application://org.nolvak.Nolvak.desktop"));
    QCOMPARE(Properties(received[0]).value(QStringLiteral("progress")).toDouble(), 0.25);
    QCOMPARE(Properties(received[0]).value(QStringLiteral("progress-visible")).toBool(), true);
    QCOMPARE(Properties(received[1]).value(QStringLiteral("progress")).toDouble(), 1.0);
    QCOMPARE(Properties(received[2]).value(QStringLiteral("progress-visible")).toBool(), false);
}

void TestLauncherEntry::destroyedWhileShownHidesTheBar()
{
    {
        // The block ends the entry's life with the bar still shown, so the second message has to
        // come from its destruction.
        LauncherEntry entry(*m_programSide);
        entry.showProgress(0.5);
    }
    QVERIFY(QTest::qWaitFor([this] { return m_taskBar->received.size() >= 2; }));
    QCOMPARE(
        Properties(m_taskBar->received.last()).value(QStringLiteral("progress-visible")).toBool(),
        false);
}

// The window on a session bus of the test's own, which it finds as it finds a desktop's: the
// task bar follows a two-worker run and loses the bar at STOP.
void TestLauncherEntry::windowShowsMeanOfItsRunsUntilStop()
{
#ifdef NOLVAK_THREAD_SANITIZER
    QSKIP("ThreadSanitizer stops a threaded process that forks, as starting the bus needs");
#endif
    QProcess daemon;
    // The daemon writes its address to descriptor 1, its standard output, where readLine picks it
    // up below.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    QVERIFY2(daemon.waitForStarted(), "dbus-daemon cannot be started; scripts/setup installs it");
    QVERIFY(QTest::qWaitFor([&] { return daemon.canReadLine(); }, 10000));
    const QByteArray address = daemon.readLine().trimmed();
    // Read once, when the window first asks for the session bus; no test here asked before.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QDBusConnection listener =
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("taskbar"));
    QVERIFY(listener.isConnected());
    TaskBar taskBar;
    QVERIFY(listener.connect(QString(), QString(), QString::fromLatin1(Interface),
                             QStringLiteral("Update"), &taskBar, SLOT(update(QDBusMessage))));
    {
        // The block destroys the window while the daemon it talks to is still running.
        WindowFixture fixture(2);
        TMainPI &window = fixture.show();
        // The run must last until three signals have come in, or STOP would find nothing to stop.
        fixture.child<QSpinBox>("edit1")->setValue(100'000);
        window.Button3Click();
        QTRY_VERIFY_WITH_TIMEOUT(taskBar.received.size() >= 3, 30000);
        window.Button6Click();
        fixture.letWorkersEnd();
        QTRY_VERIFY(!Properties(taskBar.received.last())
                         .value(QStringLiteral("progress-visible"))
                         .toBool());
        QTest::qWait(1500); // no timer left to send more
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("taskbar"));
    daemon.terminate();
    daemon.waitForFinished();
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");

    const QList<QDBusMessage> &received = taskBar.received;
    // Progress may stand still but not fall: 0.1, 0.1, 0.2 passes, 0.2, 0.1 fails. The closing
    // hide is checked too, so it may not drop back to 0, and a stopped run must stay below 1.
    double last = 0;
    for (qsizetype i = 0; i < received.size(); ++i) {
        QCOMPARE(received[i].arguments().at(0).toString(), LauncherEntry::AppUri());
        const QVariantMap properties = Properties(received[i]);
        const double progress = properties.value(QStringLiteral("progress")).toDouble();
        QVERIFY(progress >= last && progress < 1);
        last = progress;
        // With four messages, the first three must show the bar and the fourth must hide it.
        QCOMPARE(properties.value(QStringLiteral("progress-visible")).toBool(),
                 i + 1 < received.size());
    }
    // A run that reported only zeros would pass the loop above.
    QVERIFY(last > 0);
}

// The moc output is included below because the Q_OBJECT classes are defined in this .cpp and not
// in a header.
QTEST_MAIN(TestLauncherEntry)
#include "tst_launcherentry.moc"
