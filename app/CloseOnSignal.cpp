#include "app/CloseOnSignal.h"

#include <QWidget>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> WriteEnd{-1};

void NoteSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a close request.
    const ssize_t written = write(WriteEnd.load(), &byte, 1);
    static_cast<void>(written);
    errno = savedErrno;
}

} // namespace

CloseOnSignal::CloseOnSignal(QWidget &window) : m_window(window)
{
    if (pipe2(m_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
        return; // no pipe, no handlers: the signals keep ending the program at once
    WriteEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CloseOnSignal::closeWindow);

    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND leaves the next signal of the kind to the default action, which ends the
    // program; SA_RESTART keeps the other threads' system calls from failing with EINTR.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (std::size_t i = 0; i < Signals.size(); ++i)
        sigaction(Signals[i], &action, &m_previous[i]);
}

CloseOnSignal::~CloseOnSignal()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < Signals.size(); ++i)
        sigaction(Signals[i], &m_previous[i], nullptr);
    WriteEnd = -1;
    m_notifier.reset();
    close(m_pipe[0]);
    close(m_pipe[1]);
}

void CloseOnSignal::closeWindow()
{
    char bytes[16];
    while (read(m_pipe[0], bytes, sizeof bytes) > 0) {
    }
    // A window already closing ignores the request.
    m_window.close();
}
