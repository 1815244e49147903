#pragma once

#include <QIODevice>
#include <QObject>
#include <QTimer>

#include <functional>

// One line on a terminal that rewrites itself about four times a second with what text() tells.
class ProgressLine : public QObject
{
public:
    ProgressLine(QIODevice &terminal, std::function<QString()> text);
    ~ProgressLine() override;

    // Takes the line off the screen until the next rewrite, so that other output starts at the
    // beginning of a line.
    void clear();

private:
    void show();

    QIODevice &m_terminal;
    std::function<QString()> m_text;
    QTimer m_timer;
    bool m_shown = false;
};
