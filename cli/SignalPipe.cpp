#include "cli/SignalPipe.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> WriteFd{-1};
std::atomic<int> SignalsSeen{0};
struct sigaction PreviousInt;
struct sigaction PreviousTerm;

void OnSignal(int signal)
{
    if (SignalsSeen.fetch_add(1) > 0)
        _exit(128 + signal);
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(WriteFd.load(), &byte, 1);
}

} // namespace

SignalPipe::SignalPipe()
{
    if (pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    WriteFd = m_fds[1];
    SignalsSeen = 0;
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalPipe::readSignal);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &PreviousInt);
    sigaction(SIGTERM, &action, &PreviousTerm);
}

SignalPipe::~SignalPipe()
{
    if (m_fds[0] < 0)
        return;
    sigaction(SIGINT, &PreviousInt, nullptr);
    sigaction(SIGTERM, &PreviousTerm, nullptr);
    WriteFd = -1;
    m_notifier.reset();
    close(m_fds[0]);
    close(m_fds[1]);
}

void SignalPipe::readSignal()
{
    unsigned char byte = 0;
    while (read(m_fds[0], &byte, 1) == 1)
        emit received(byte);
}
