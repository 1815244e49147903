#include "env/SignalToEventLoop.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the handler reads may be neither locked nor half written.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

std::atomic<int> WriteEnd{-1};
std::atomic<bool> AnyRepeatExits{false};
std::atomic<int> SignalsSeen{0};

void NoteSignal(int signal)
{
    if (AnyRepeatExits.load() && SignalsSeen.fetch_add(1) > 0)
        _exit(128 + signal);
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal for the event loop to answer.
    [[maybe_unused]] const ssize_t written = write(WriteEnd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

SignalToEventLoop::SignalToEventLoop(std::vector<int> signalNumbers, Repeat repeat)
    : m_signals(std::move(signalNumbers)), m_previous(m_signals.size())
{
    if (pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe, no handlers: the signals keep ending the program at once
    WriteEnd = m_pipe[1];
    AnyRepeatExits = repeat == Repeat::AnySignalExits;
    SignalsSeen = 0;
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalToEventLoop::readSignals);

    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND leaves the next signal of the kind to the default action, which ends the
    // program; SA_RESTART keeps the other threads' system calls from failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (repeat == Repeat::SameSignalKills)
        action.sa_flags |= SA_RESETHAND;
    for (std::size_t i = 0; i < m_signals.size(); ++i)
        sigaction(m_signals[i], &action, &m_previous[i]);
}

SignalToEventLoop::~SignalToEventLoop()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < m_signals.size(); ++i)
        sigaction(m_signals[i], &m_previous[i], nullptr);
    WriteEnd = -1;
    m_notifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void SignalToEventLoop::readSignals()
{
    unsigned char byte = 0;
    while (read(m_pipe[0], &byte, 1) == 1)
        emit received(byte);
}
