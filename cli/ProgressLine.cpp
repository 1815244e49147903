/*
 * Rewrites one terminal line from a timer with the text a callback returns, and erases it on
 * request or on destruction. The terminal is held by reference and must outlive the object.
 */
#include "cli/ProgressLine.h"

namespace {

// Back to the start of the line and erase it.
constexpr char EraseLine[] = "\r\x1b[K";

} // namespace

ProgressLine::ProgressLine(QIODevice &terminal, std::function<QString()> text)
    : m_terminal(terminal), m_text(std::move(text))
{
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &ProgressLine::show);
    m_timer.start();
}

ProgressLine::~ProgressLine()
{
    clear();
}

void ProgressLine::clear()
{
    // With no line showing, no escape sequence is sent.
    if (!m_shown)
        return;
    m_terminal.write(EraseLine);
    m_shown = false;
}

void ProgressLine::show()
{
    m_terminal.write(EraseLine + m_text().toUtf8());
    m_shown = true;
}
