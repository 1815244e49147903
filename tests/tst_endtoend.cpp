// The real program in an X server of the test's own (Xvfb), seen from outside as the desktop sees
// it: the window's title and size hints, a run started by a click on START, a close request
// (WM_DELETE_WINDOW) during a run, termination signals, and the settings file that closing
// writes.
//
// Every program runs from a copy in a folder of its own, because it keeps its settings file
// beside its executable. xdotool finds windows and clicks, xprop reads properties; the close
// request and the window's pixels go through xcb directly.

#include "env/SystemFacts.h"
#include "runs/RunParameters.h"
#include "runs/SanitizerBuild.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace {

const QString Caption = QStringLiteral("Nolvak Multicore PI Calculator ");
const QString ProgramTitle = QStringLiteral("Nolvak Multicore PI Calculator v1.01");
const QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// With NOLVAK_ENDTOEND_UNLOCKED=1 (ctest's four-worker entry) the test runs the program's variant
// whose worker-count selector is unlocked, so that four workers run whatever this machine's core
// count; otherwise the program as built.
bool UnlockedVariant()
{
    return qEnvironmentVariableIntValue("NOLVAK_ENDTOEND_UNLOCKED") == 1;
}

const char *ProgramUnderTest()
{
    return UnlockedVariant() ? NOLVAK_UNLOCKED_EXECUTABLE : NOLVAK_EXECUTABLE;
}

// How soon the program must end after a close request during a run. A sanitizer build runs
// many times slower, between two stop checks its engine computes for longer, and CI runs it beside
// other tests on a machine of two cores; the plain build holds the real limit.
#ifdef NOLVAK_SANITIZED
constexpr qint64 CloseLimitMs = 30000;
#else
constexpr qint64 CloseLimitMs = 2000;
#endif

QByteArray SettingsText(int digits, int priorityEntry, int digitsEntry)
{
    return QStringLiteral(
               "[TMainPI]\r\nFormVersion=0\r\nedit1_Value=%1\r\nComboBox2_ItemIndex=%2\r\n"
               "Pisets_ItemIndex=%3\r\n")
        .arg(digits)
        .arg(priorityEntry)
        .arg(digitsEntry)
        .toLatin1();
}

// Client-area rectangles of the controls the tests look at or click.
const QRect Banner(0, 0, 617, 60);
const QRect Start(7, 69, 148, 23);
QRect Memo(int slot)
{
    return {8 + 152 * (slot - 1), 120, 145, 292};
}

// The worker threads of a run are the program's only threads named QThread.
int WorkerThreads(qint64 pid)
{
    int count = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "QThread")
            ++count;
    }
    return count;
}

QString Run(const QString &program, const QStringList &arguments, const QString &display)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The user a program started by the superuser runs as, where the test needs an ordinary user.
std::pair<uid_t, gid_t> Nobody()
{
    const passwd *nobody = getpwnam("nobody");
    return nobody ? std::pair(nobody->pw_uid, nobody->pw_gid) : std::pair(65534u, 65534u);
}

// A copy of the program with, optionally, a settings file beside it.
struct ProgramCopy
{
    QTemporaryDir folder;
    QProcess process;
    // The program's environment but for the display, which the test sets, and the results
    // database, which is the copy's own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    ProgramCopy()
    {
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           folder.filePath(QStringLiteral("data")));
    }

    QString settingsFile() const { return folder.filePath(QStringLiteral("Nolvak.cfg")); }
    QByteArray settings() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
};

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowAsTheDesktopSeesIt();
    void startFinishesARun();
    void closeDuringARunEndsPromptly();
    void unwritableSettingsAtClose_data();
    void unwritableSettingsAtClose();
    void writableFileInReadOnlyFolderIsSaved();
    void signalClosesAndSaves_data();
    void signalClosesAndSaves();
    void secondSignalEndsAtOnce();
    void bannerLinkGetsTheUsersEnvironment();

private:
    std::unique_ptr<ProgramCopy> copyProgram(const QByteArray &settings = {});
    bool launch(ProgramCopy &copy, bool asOtherUser = false);
    QList<xcb_window_t> visibleWindows(const ProgramCopy &copy, const QString &title);
    xcb_window_t waitForWindow(const ProgramCopy &copy, const QString &title);
    QString properties(xcb_window_t window, const QStringList &names);
    void click(xcb_window_t window, const QPoint &at, int clicks = 1);
    int chooseWorkers(xcb_window_t window);
    bool showsDigits(xcb_window_t window, int slot);
    void requestClose(xcb_window_t window);
    xcb_atom_t atom(const char *name);

    QProcess m_xvfb;
    QString m_display;
    xcb_connection_t *m_connection = nullptr;
};

void TestEndToEnd::initTestCase()
{
    // -displayfd picks a free display and reports it once the server accepts clients.
    m_xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-dpi"),
                  QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY2(m_xvfb.waitForStarted(), "Xvfb cannot be started; scripts/setup installs it");
    QVERIFY(QTest::qWaitFor(
        [this] { return m_xvfb.canReadLine() || m_xvfb.state() == QProcess::NotRunning; }, 30000));
    const QByteArray number = m_xvfb.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb did not report a display");
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    QVERIFY(xcb_connection_has_error(m_connection) == 0);
}

void TestEndToEnd::cleanupTestCase()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_xvfb.terminate();
    m_xvfb.waitForFinished();
}

void TestEndToEnd::windowAsTheDesktopSeesIt()
{
    const auto copy = copyProgram();
    QVERIFY(launch(*copy));
    const xcb_window_t window = waitForWindow(*copy, Caption);
    QVERIFY(window != 0);

    const QString props =
        properties(window, {QStringLiteral("_NET_WM_NAME"), QStringLiteral("WM_NAME"),
                            QStringLiteral("WM_NORMAL_HINTS")});
    const auto title = [&props](const char *property) {
        const QRegularExpression line(
            QStringLiteral("^%1\\([A-Z0-9_]+\\) = \"(.*)\"$").arg(QLatin1String(property)),
            QRegularExpression::MultilineOption);
        return line.match(props).captured(1);
    };
    QCOMPARE(title("_NET_WM_NAME"), Caption);
    QCOMPARE(title("WM_NAME"), Caption);
    // Equal minimum and maximum sizes are what tells a window manager not to offer resizing.
    const auto size = [&props](const char *which) {
        const QRegularExpression line(QStringLiteral("program specified %1 size: (\\d+) by (\\d+)")
                                          .arg(QLatin1String(which)));
        const auto match = line.match(props);
        return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt())
                                : QSize();
    };
    QCOMPARE(size("minimum"), QSize(617, 466));
    QCOMPARE(size("maximum"), QSize(617, 466));

    requestClose(window);
    QVERIFY(copy->process.waitForFinished(20000));
    QCOMPARE(copy->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy->process.exitCode(), 0);
    QCOMPARE(copy->settings(), SettingsText(8192, 1, 0));
}

void TestEndToEnd::startFinishesARun()
{
    const QByteArray settings = SettingsText(3000, 1, 0);
    const auto copy = copyProgram(settings);
    QVERIFY(launch(*copy));
    const xcb_window_t window = waitForWindow(*copy, Caption);
    QVERIFY(window != 0);
    const int workers = chooseWorkers(window);
    for (int slot = 1; slot <= 4; ++slot)
        QVERIFY(!showsDigits(window, slot));

    click(window, Start.center());
    // A memo shows digits only once its worker has finished.
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (int slot = 1; slot <= workers; ++slot)
                if (!showsDigits(window, slot))
                    return false;
            return true;
        },
        300000));
    QVERIFY(QTest::qWaitFor([&] { return WorkerThreads(copy->process.processId()) == 0; }, 20000));
    for (int slot = workers + 1; slot <= 4; ++slot)
        QVERIFY2(!showsDigits(window, slot), qPrintable(QStringLiteral("column %1").arg(slot)));

    // The run went to the copy's results database, and Ctrl+H shows the history beside it.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return QFileInfo::exists(
                copy->folder.filePath(QStringLiteral("data/nolvak/results.sqlite")));
        },
        20000));
    click(window, Start.center()); // the keyboard's focus, for the shortcut
    QVERIFY(QTest::qWaitFor([&] { return WorkerThreads(copy->process.processId()) == 0; }, 300000));
    Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+h")}, m_display);
    QVERIFY2(waitForWindow(*copy, QStringLiteral("Verlauf")) != 0, "Ctrl+H showed no history");

    requestClose(window);
    QVERIFY(copy->process.waitForFinished(20000));
    QCOMPARE(copy->process.exitCode(), 0);
    // The history keeps its size in a section of its own after the window's.
    const QByteArray kept = copy->settings();
    QVERIFY2(kept.startsWith(settings + "[Verlauf]\r\nWidth="), kept.constData());
}

void TestEndToEnd::closeDuringARunEndsPromptly()
{
    // The largest offered count keeps the workers busy for far longer than the test waits.
    const QByteArray settings = SettingsText(1048576, 1, 7);
    const auto copy = copyProgram(settings);
    QVERIFY(launch(*copy));
    const xcb_window_t window = waitForWindow(*copy, Caption);
    QVERIFY(window != 0);
    const int workers = chooseWorkers(window);
    QVERIFY2(workers > 0, "this machine's core count gives no worker");

    click(window, Start.center());
    const qint64 pid = copy->process.processId();
    QVERIFY(QTest::qWaitFor([&] { return WorkerThreads(pid) == workers; }, 20000));
    QTest::qWait(300);
    QCOMPARE(WorkerThreads(pid), workers);

    QElapsedTimer closing;
    closing.start();
    requestClose(window);
    QVERIFY(copy->process.waitForFinished(20000));
    const qint64 elapsed = closing.elapsed();
    qInfo("%d workers; the process ended %lld ms after the close request", workers, elapsed);
    QVERIFY2(elapsed <= CloseLimitMs, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    QCOMPARE(copy->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy->process.exitCode(), 0);
    QCOMPARE(copy->settings(), settings);
}

void TestEndToEnd::unwritableSettingsAtClose_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only folder and file") << true;
    QTest::newRow("folder removed while running") << false;
}

void TestEndToEnd::unwritableSettingsAtClose()
{
    QFETCH(bool, readOnly);
    const QByteArray settings = SettingsText(16384, 2, 1);
    const auto copy = copyProgram(settings);
    const QString folder = copy->folder.path();
    // The superuser writes into read-only folders, so the program then runs as nobody.
    if (readOnly) {
        QVERIFY(QFile::setPermissions(copy->settingsFile(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(folder, ReadOnlyFolder));
    }
    QVERIFY(launch(*copy, readOnly && geteuid() == 0));
    const xcb_window_t window = waitForWindow(*copy, Caption);
    QVERIFY(window != 0);
    if (!readOnly)
        QVERIFY(QDir(folder).removeRecursively());

    // The failed save at close shows its error; the save tried again at destruction shows it again.
    requestClose(window);
    for (int box = 1; box <= 2; ++box) {
        const xcb_window_t error = waitForWindow(*copy, ProgramTitle);
        QVERIFY2(error != 0, qPrintable(QStringLiteral("error box %1").arg(box)));
        requestClose(error);
        QVERIFY(QTest::qWaitFor(
            [&] { return !visibleWindows(*copy, ProgramTitle).contains(error); }, 20000));
    }
    QVERIFY(copy->process.waitForFinished(20000));
    QCOMPARE(copy->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy->process.exitCode(), 0);
    if (readOnly) {
        QCOMPARE(copy->settings(), settings);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2); // nolvak and Nolvak.cfg
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        QVERIFY(!QFileInfo::exists(folder));
    }
}

// A file the user may write is saved in place where no new file can be made beside it.
void TestEndToEnd::writableFileInReadOnlyFolderIsSaved()
{
    const QByteArray saved = SettingsText(16384, 2, 1);
    // The blanks make a completed save visible: it writes the value without them.
    const auto copy =
        copyProgram(QByteArray(saved).replace("edit1_Value=16384", "edit1_Value= 16384 "));
    const QString folder = copy->folder.path();
    const bool asNobody = geteuid() == 0;
    if (asNobody) {
        const auto [uid, gid] = Nobody();
        QCOMPARE(chown(QFile::encodeName(copy->settingsFile()).constData(), uid, gid), 0);
    }
    QVERIFY(QFile::setPermissions(folder, ReadOnlyFolder));
    const auto writableAgain = qScopeGuard([&folder] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QVERIFY(launch(*copy, asNobody));
    const xcb_window_t window = waitForWindow(*copy, Caption);
    QVERIFY(window != 0);

    // A failed save would hold the program in its error box.
    requestClose(window);
    QVERIFY(copy->process.waitForFinished(20000));
    QCOMPARE(copy->process.exitCode(), 0);
    QCOMPARE(copy->settings(), saved);
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2); // nolvak and Nolvak.cfg
}

void TestEndToEnd::signalClosesAndSaves_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM, as kill and an ending session send") << int(SIGTERM);
    QTest::newRow("SIGINT, as Ctrl+C in the terminal sends") << int(SIGINT);
    QTest::newRow("SIGHUP, as a closed terminal sends") << int(SIGHUP);
}

// A signal closes the window as its close button does: the settings are saved and the program
// ends normally.
void TestEndToEnd::signalClosesAndSaves()
{
    QFETCH(int, signal);
    const QByteArray saved = SettingsText(65536, 2, 3);
    // The blanks make a completed save visible: it writes the value without them.
    const auto copy =
        copyProgram(QByteArray(saved).replace("edit1_Value=65536", "edit1_Value= 65536 "));
    QVERIFY(launch(*copy));
    QVERIFY(waitForWindow(*copy, Caption) != 0);

    QCOMPARE(kill(pid_t(copy->process.processId()), signal), 0);
    QVERIFY(copy->process.waitForFinished(20000));
    QCOMPARE(copy->process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(copy->process.exitCode(), 0);
    QCOMPARE(copy->settings(), saved);
}

// A close held up (here by the error box of a failed save) does not hold off a second signal.
void TestEndToEnd::secondSignalEndsAtOnce()
{
    const auto copy = copyProgram(SettingsText(16384, 2, 1));
    QVERIFY(launch(*copy));
    QVERIFY(waitForWindow(*copy, Caption) != 0);
    QVERIFY(copy->folder.remove());

    const auto pid = pid_t(copy->process.processId());
    QCOMPARE(kill(pid, SIGTERM), 0);
    QVERIFY2(waitForWindow(*copy, ProgramTitle) != 0, "no error box: the save was not tried");
    QCOMPARE(kill(pid, SIGTERM), 0);
    QVERIFY(copy->process.waitForFinished(5000));
    QCOMPARE(copy->process.exitStatus(), QProcess::CrashExit);
}

// The browser that a double-click on the banner opens gets the user's environment: nothing that
// the program sets for itself (GTK's accessibility bridge kept out) leaks into it. Qt opens links
// with the first xdg-open on the PATH; the test's own writes down what it was given.
void TestEndToEnd::bannerLinkGetsTheUsersEnvironment()
{
    const auto copy = copyProgram();
    QTemporaryDir bin;
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    const QString given = bin.filePath(QStringLiteral("given"));
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nenv >\"$0.tmp\" && echo \"link=$1\" >>\"$0.tmp\" && "
                 "mv \"$0.tmp\" \"$(dirname \"$0\")/given\"\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    copy->environment.remove(QStringLiteral("NO_AT_BRIDGE"));
    copy->environment.insert(QStringLiteral("PATH"),
                             bin.path() + u':' + copy->environment.value(QStringLiteral("PATH")));
    QVERIFY(launch(*copy));
    const xcb_window_t window = waitForWindow(*copy, Caption);
    QVERIFY(window != 0);

    click(window, Banner.center(), 2);
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(given); }, 20000),
             "the double-click opened no link");
    QFile file(given);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArrayList lines = file.readAll().split('\n');
    QVERIFY(lines.contains("link=" NOLVAK_MAKER_URL));
    for (const QByteArray &line : lines)
        QVERIFY2(!line.startsWith("NO_AT_BRIDGE="), line.constData());

    requestClose(window);
    QVERIFY(copy->process.waitForFinished(20000));
    QCOMPARE(copy->process.exitCode(), 0);
}

std::unique_ptr<ProgramCopy> TestEndToEnd::copyProgram(const QByteArray &settings)
{
    auto copy = std::make_unique<ProgramCopy>();
    const QString executable = copy->folder.filePath(QStringLiteral("nolvak"));
    if (!QFile::copy(QString::fromUtf8(ProgramUnderTest()), executable))
        qWarning("cannot copy %s", ProgramUnderTest());
    if (!settings.isEmpty()) {
        QFile file(copy->settingsFile());
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
            qWarning("cannot write the settings file");
    }
    return copy;
}

bool TestEndToEnd::launch(ProgramCopy &copy, bool asOtherUser)
{
    QProcessEnvironment environment = copy.environment;
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    copy.process.setProcessEnvironment(environment);
    // Sanitizer reports of the program show in the test's output.
    copy.process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (asOtherUser) {
        const auto [uid, gid] = Nobody();
        copy.process.setChildProcessModifier([uid = uid, gid = gid] {
            if (setgid(gid) != 0 || setuid(uid) != 0)
                _exit(127);
        });
    }
    copy.process.start(copy.folder.filePath(QStringLiteral("nolvak")), {});
    return copy.process.waitForStarted();
}

QList<xcb_window_t> TestEndToEnd::visibleWindows(const ProgramCopy &copy, const QString &title)
{
    const QString found =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--pid"), QString::number(copy.process.processId()),
             QStringLiteral("--name"),
             QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')},
            m_display);
    QList<xcb_window_t> windows;
    for (const QString &id : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows << id.toUInt();
    return windows;
}

xcb_window_t TestEndToEnd::waitForWindow(const ProgramCopy &copy, const QString &title)
{
    QList<xcb_window_t> windows;
    const bool found = QTest::qWaitFor(
        [&] {
            windows = visibleWindows(copy, title);
            return windows.size() == 1 || copy.process.state() == QProcess::NotRunning;
        },
        60000);
    if (!found || windows.size() != 1)
        return 0;
    // A freshly mapped window may not take input before its first paint.
    QTest::qWait(200);
    return windows.front();
}

QString TestEndToEnd::properties(xcb_window_t window, const QStringList &names)
{
    return Run(QStringLiteral("xprop"),
               QStringList{QStringLiteral("-id"), QString::number(window)} + names, m_display);
}

void TestEndToEnd::click(xcb_window_t window, const QPoint &at, int clicks)
{
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
         QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
         QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("1")},
        m_display);
}

// The worker count of the runs to come. A program with the worker-count selector unlocked gets
// "4 KERNE" picked as a user would; otherwise the count follows this machine's cores.
int TestEndToEnd::chooseWorkers(xcb_window_t window)
{
#ifndef NOLVAK_DEBUG_LABEL
    if (!UnlockedVariant())
        return WorkersOfEntry(WorkerCountEntryFor(ReadSystemFacts().PhysicalCore));
#endif
    const QRect workerCount(541, 70, 68, 21);
    click(window, workerCount.center());
    QTest::qWait(300);
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("Return")}, m_display);
    QTest::qWait(300);
    return 4;
}

// The memos write their digits in pure blue on white; an empty memo has no blue pixel.
bool TestEndToEnd::showsDigits(xcb_window_t window, int slot)
{
    const QRect area = Memo(slot);
    const xcb_get_image_cookie_t cookie = xcb_get_image(
        m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(area.x()),
        static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
        static_cast<uint16_t>(area.height()), ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
        xcb_get_image_reply(m_connection, cookie, nullptr), &free);
    if (!image || image->depth != 24)
        return false;
    const int length = xcb_get_image_data_length(image.get());
    const uint8_t *pixels = xcb_get_image_data(image.get()); // blue, green, red, unused
    int blue = 0;
    for (int i = 0; i + 3 < length; i += 4)
        if (pixels[i] >= 200 && pixels[i + 1] <= 120 && pixels[i + 2] <= 120)
            ++blue;
    return blue >= 50;
}

// What a window manager sends when the user closes a window.
void TestEndToEnd::requestClose(xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(m_connection);
}

xcb_atom_t TestEndToEnd::atom(const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(m_connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
