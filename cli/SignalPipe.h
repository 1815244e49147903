#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Turns SIGINT and SIGTERM into received() on the event loop's thread, through a pipe that the
// handler writes. A second signal ends the process at once with 128 + its number. One instance
// at a time; the previous handlers come back when it goes.
class SignalPipe : public QObject
{
    Q_OBJECT

public:
    SignalPipe();
    ~SignalPipe() override;

signals:
    void received(int signal);

private:
    void readSignal();

    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
