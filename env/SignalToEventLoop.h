#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <memory>
#include <signal.h>
#include <vector>

// Turns signals into received() on the thread that made it, where the program may answer them
// with anything it does, which a signal handler may not: the handler only writes the signal's
// number to a pipe that a socket notifier reads. The signal repeated ends the program at once, for
// an answer that hangs.
//
// One instance at a time; it puts back the handlers it found when it goes.
class SignalToEventLoop : public QObject
{
    Q_OBJECT

public:
    // What counts as repeated, and how it ends the program.
    enum class Repeat
    {
        // The same signal again takes its default action, so that the program ends by that
        // signal as it would without the handler.
        SameSignalKills,
        // Any of the signals again ends the program with status 128 + its number, as the shell
        // reports a program that a signal ended.
        AnySignalExits,
    };

    SignalToEventLoop(std::vector<int> signalNumbers, Repeat repeat);
    ~SignalToEventLoop() override;
    SignalToEventLoop(const SignalToEventLoop &) = delete;
    SignalToEventLoop &operator=(const SignalToEventLoop &) = delete;

signals:
    void received(int signal);

private:
    void readSignals();

    std::vector<int> m_signals;
    std::vector<struct sigaction> m_previous;
    std::array<int, 2> m_pipe{-1, -1}; // read end, write end
    std::unique_ptr<QSocketNotifier> m_notifier;
};
