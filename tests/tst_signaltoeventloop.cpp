#include "env/SignalToEventLoop.h"
#include "runs/SanitizerBuild.h"

#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using Repeat = SignalToEventLoop::Repeat;

// Signals as both programs take them: the window's close request and nolvak-cli's interrupt.
class TestSignalToEventLoop : public QObject
{
    Q_OBJECT

private slots:
    void signalReachesTheEventLoop_data();
    void signalReachesTheEventLoop();
    void repeatedSignal_data();
    void repeatedSignal();
};

namespace {

std::set<int> OpenDescriptors()
{
    std::set<int> open;
    for (int fd = 0; fd < 1024; ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            open.insert(fd);
    return open;
}

} // namespace

void TestSignalToEventLoop::signalReachesTheEventLoop_data()
{
    QTest::addColumn<Repeat>("repeat");
    QTest::addColumn<int>("number");
    QTest::newRow("window, SIGHUP") << Repeat::SameSignalKills << int(SIGHUP);
    QTest::newRow("nolvak-cli, SIGTERM") << Repeat::AnySignalExits << int(SIGTERM);
}

// The signal arrives as received() once the event loop runs. Its pipe goes to no program that the
// process starts, and the handler found before comes back, here one that ignores the signal and
// so keeps a failed test alive.
void TestSignalToEventLoop::signalReachesTheEventLoop()
{
    QFETCH(Repeat, repeat);
    QFETCH(int, number);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    QCOMPARE(sigaction(number, &ignore, &before), 0);
    const std::set<int> descriptors = OpenDescriptors();
    {
        SignalToEventLoop handler({SIGINT, number}, repeat);
        std::set<int> pipe;
        std::ranges::set_difference(OpenDescriptors(), descriptors,
                                    std::inserter(pipe, pipe.end()));
        QCOMPARE(pipe.size(), std::size_t(2));
        for (int fd : pipe)
            QVERIFY(fcntl(fd, F_GETFD) & FD_CLOEXEC);

        QSignalSpy received(&handler, &SignalToEventLoop::received);
        QCOMPARE(raise(number), 0);
        QCOMPARE(received.count(), 0); // not from within the handler
        QVERIFY(received.wait(5000));
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toInt(), number);
    }
    QCOMPARE(OpenDescriptors(), descriptors);
    struct sigaction after = {};
    sigaction(number, &before, &after);
    QVERIFY(after.sa_handler == SIG_IGN);
}

void TestSignalToEventLoop::repeatedSignal_data()
{
    QTest::addColumn<Repeat>("repeat");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("exitStatus"); // -1: ended by a signal
    QTest::addColumn<int>("endingSignal");
    QTest::newRow("window: the same signal again ends it by that signal")
        << Repeat::SameSignalKills << int(SIGTERM) << int(SIGTERM) << -1 << int(SIGTERM);
    QTest::newRow("window: another signal is one more close request")
        << Repeat::SameSignalKills << int(SIGTERM) << int(SIGINT) << 0 << 0;
    QTest::newRow("nolvak-cli: any signal again exits with 128 + its number")
        << Repeat::AnySignalExits << int(SIGINT) << int(SIGTERM) << 128 + SIGTERM << 0;
}

// In a child process, which only raises the two signals and, should it still run, exits with 0.
void TestSignalToEventLoop::repeatedSignal()
{
    QFETCH(Repeat, repeat);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, exitStatus);
    QFETCH(int, endingSignal);
#ifdef NOLVAK_THREAD_SANITIZER
    // ThreadSanitizer defers a signal to a point of its own, which the forked child of this
    // multi-threaded test does not reach before it exits; the other builds run these cases.
    QSKIP("signal handlers in a forked child do not run under ThreadSanitizer");
#endif
    const SignalToEventLoop handler({SIGTERM, SIGINT, SIGHUP}, repeat);
    const pid_t child = fork();
    QVERIFY(child != -1);
    if (child == 0) {
        raise(first);
        raise(second);
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    if (exitStatus >= 0) {
        QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
        QCOMPARE(WEXITSTATUS(status), exitStatus);
    } else {
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), endingSignal);
    }
}

QTEST_GUILESS_MAIN(TestSignalToEventLoop)
#include "tst_signaltoeventloop.moc"
