#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <array>
#include <memory>
#include <signal.h>

class QWidget;

// Turns SIGTERM, SIGINT and SIGHUP into a close request of the window, the one its close button
// makes, so that an ending session, kill or Ctrl+C in the terminal stops the workers and saves the
// settings as closing does. A second signal of the same kind ends the program at once, for a close
// that hangs. The handler only writes to a pipe; the window hears of it on the UI thread.
//
// One instance at a time; it puts back the handlers it found when it goes.
class CloseOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit CloseOnSignal(QWidget &window);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal &) = delete;
    CloseOnSignal &operator=(const CloseOnSignal &) = delete;

private:
    static constexpr std::array Signals = {SIGTERM, SIGINT, SIGHUP};

    void closeWindow();

    QWidget &m_window;
    std::array<int, 2> m_pipe{-1, -1}; // read end, write end
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::array<struct sigaction, Signals.size()> m_previous{};
};
