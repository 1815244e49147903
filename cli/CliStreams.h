#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Where nolvak-cli writes: the results to out, messages to err; progress goes to err only when
// it is a terminal, and lists are aligned tables only where out is one.
struct CliStreams
{
    QIODevice &out;
    QIODevice &err;
    bool errIsTerminal = false;
    bool outIsTerminal = false;
};

// Writes bytes to out whole; false, after the error line on err, where out takes them not.
bool WriteOutput(const CliStreams &streams, const QByteArray &bytes);
// One line on err, its line feed added.
void WriteErrorLine(const CliStreams &streams, const QString &line);
